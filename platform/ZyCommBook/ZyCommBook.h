// The address-book store: everything the client includes to use it.
#pragma once
#include "BookColumns.h"
#include "BookDb.h"
#include "BookProtocol.h"
#include "ContactDb.h"
#include "DbRecordset.h"
#include "DbSettings.h"
#include "GlobalDb.h"
#include "MsgStore.h"
#include "TipStore.h"
