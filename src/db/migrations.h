// The two lists of upgrade scripts built into the program.
#pragma once

#include "db/upgrade.h"

namespace nivakha::db {

// Scripts of a books file (vahro.db, org-NNN.db) and of system.db, in
// ascending version order. A script file is named by its four-digit version
// (migrations/books/0003-....sql); its description is fixed here.
const ScriptList& books_scripts();
const ScriptList& system_scripts();

}  // namespace nivakha::db
