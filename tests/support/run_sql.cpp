// nivakha-sql <database-file> <sql>: runs statements on an existing database
// file outside the program's command channel, for tests that change a file
// in ways the channel refuses (a trigger that makes one write fail, say).
// The program may have the file open meanwhile; SQLite's locks keep the two
// apart.
#include <iostream>

#include "db/sqlite.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: nivakha-sql <database-file> <sql>\n";
    return 2;
  }
  try {
    nivakha::db::Db db = nivakha::db::Db::open(argv[1], SQLITE_OPEN_READWRITE);
    db.exec(argv[2]);
  } catch (const std::exception& e) {
    std::cerr << "nivakha-sql: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
