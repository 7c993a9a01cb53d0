#pragma once

#include "Orvi/Store/SQLite/SQLiteConnection.h"

#include <string>

// Which rows name the stored objects. Addresses outlive the rows they were handed out for (an account
// deleted, a revision taken back), so the store asks the rows, not the address alone.
namespace orvi::devserver {

// Whether a row still names the object family of a key ("media/<id>" or "revisions/<id>"); when the
// database cannot tell, the objects stay.
bool keepsObjects(SQLiteConnection& database, const std::string& familyKey);

// Whether a row wants what an address asks of an object: a GET of a registered picture or of a part
// of an appended revision, a PUT of a picture not yet registered or of a part a pending revision
// announced.
bool wantsRequest(SQLiteConnection& database, const std::string& method, const std::string& key);

} // namespace orvi::devserver
