// What the address-book assistant asks of the main window. The calls come on the assistant's
// own thread.
#pragma once

class CContactDb;

class IAssistantHost {
public:
    virtual ~IAssistantHost() = default;

    // The user's address book; null while there is none.
    virtual CContactDb* GetContactBook() = 0;
    // Queues a suggestion as a notice of the main window (category 0, kind 2).
    virtual void AddAssistantNotice(const char* text) = 0;
    // Opens the address-book manager, as the main window's manager button does.
    virtual void OpenBookManager() = 0;
};
