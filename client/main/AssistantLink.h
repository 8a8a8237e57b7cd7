// The address-book assistant's link to the main window: the host it calls on its own thread
// and the login's start and the exit's stop of its thread.
#pragma once

// Registers the host and puts the assistant's start and stop behind the session's hooks.
void InstallAssistant();
