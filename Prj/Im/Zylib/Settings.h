// Build-time settings of the library that must match the service and the shipped comm.dat.
// Values come from the build configuration; never log or show them.
#pragma once

const char* CommDatPassword();
const char* DefaultKeyMaterial();
const char* KeySalt();
