// The protocol library's interface for the client: requests, answers, records, the client
// object, command codes, link states and error codes.
#pragma once
#include "KeyValueRecord.h"
#include "Request.h"
#include "Respond.h"
#include "ZyClient.h"
#include "ZyCommands.h"
#include "ZyErrors.h"
