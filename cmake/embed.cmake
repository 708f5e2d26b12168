# Embeds the upgrade scripts under migrations/ into the program as byte arrays,
# so the checksums recorded in a file's ledger are taken over the exact bytes
# of each .sql file.
function(nivakha_embed_migrations out_var)
  file(GLOB sql_files CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/migrations/books/*.sql"
    "${CMAKE_SOURCE_DIR}/migrations/system/*.sql")
  list(SORT sql_files)
  set(out "${CMAKE_BINARY_DIR}/generated/embedded_migrations.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DROOT=${CMAKE_SOURCE_DIR}/migrations
            "-DFILES=${sql_files}" -P "${CMAKE_SOURCE_DIR}/cmake/embed_run.cmake"
    DEPENDS ${sql_files} "${CMAKE_SOURCE_DIR}/cmake/embed_run.cmake"
    COMMENT "Embedding upgrade scripts"
    VERBATIM)
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
