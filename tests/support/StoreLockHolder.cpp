// Holds an SQLite database for the store's fault tests, as another program would: `FILE exclusive`,
// `FILE writer` or `FILE reader`. Writes "r" on stdout once it holds the database and lets go when its
// stdin closes. A program of its own, since SQLite connections must not cross a fork.
#include <sqlite3.h>
#include <unistd.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        return 2;
    }
    const char* hold = std::strcmp(argv[2], "exclusive") == 0
                           ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                       : std::strcmp(argv[2], "writer") == 0 ? "BEGIN IMMEDIATE;"
                                                             : "BEGIN; SELECT count(*) FROM sqlite_master;";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        return 3;
    }
    sqlite3_busy_timeout(db, 1000);
    if (sqlite3_exec(db, hold, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return 4;
    }
    if (write(STDOUT_FILENO, "r", 1) != 1) {
        return 5;
    }
    char ignored = 0;
    while (read(STDIN_FILENO, &ignored, 1) > 0) {
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}
