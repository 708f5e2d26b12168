# SQLite's amalgamation, fetched and checked by scripts/fetch-sqlite.sh and
# compiled as a static library. Every API symbol gets hidden visibility: the
# web view loads the system's own libsqlite3 into the same process, and an
# exported symbol of ours would replace its SQLite (or the other way round).
set(NIVAKHA_SQLITE_DIR "${CMAKE_BINARY_DIR}/_deps/sqlite" CACHE PATH "Where the SQLite amalgamation is put")
if(NOT EXISTS "${NIVAKHA_SQLITE_DIR}/sqlite3.c")
  execute_process(
    COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/fetch-sqlite.sh" "${NIVAKHA_SQLITE_DIR}"
    RESULT_VARIABLE fetch_result)
  if(NOT fetch_result EQUAL 0)
    message(FATAL_ERROR "Fetching SQLite failed (scripts/fetch-sqlite.sh)")
  endif()
endif()

add_library(nivakha_sqlite STATIC "${NIVAKHA_SQLITE_DIR}/sqlite3.c")
target_include_directories(nivakha_sqlite SYSTEM PUBLIC "${NIVAKHA_SQLITE_DIR}")
target_compile_definitions(nivakha_sqlite
  PUBLIC
    "SQLITE_API=__attribute__((visibility(\"hidden\")))"
  PRIVATE
    SQLITE_THREADSAFE=1
    SQLITE_DQS=0
    SQLITE_OMIT_LOAD_EXTENSION
    SQLITE_DEFAULT_MEMSTATUS=0)
set_target_properties(nivakha_sqlite PROPERTIES
  C_VISIBILITY_PRESET hidden
  POSITION_INDEPENDENT_CODE ON)
target_compile_options(nivakha_sqlite PRIVATE -O2 -w)
target_link_libraries(nivakha_sqlite PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
