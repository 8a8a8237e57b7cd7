// The signed-in user's address book (g_pContactDb) as a login opens and connects it; each
// call does nothing when there is no address book.
#pragma once

// Opens the book of user number with the password the user typed.
void OpenUserBook(const char* number, const char* password);
// Gives the book the protocol client and, when not 0, the service's book version.
void ConnectUserBook(unsigned serverBookVersion);
// The owner of the book's message store.
void SetUserBookOwner(const char* number);
void SetUserBookPlaceholderMail(const char* address);
