# Writes the version header at build time, so --version names the commit the binary was built
# from. configure_file rewrites the header only when its text changes.
set(REEFBITE_COMMIT "")
if(EXISTS "${SRC}/.git")
  execute_process(COMMAND git -C "${SRC}" rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE REEFBITE_COMMIT OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND git -C "${SRC}" status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE dirty OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(REEFBITE_COMMIT AND dirty)
    string(APPEND REEFBITE_COMMIT "+changes")
  endif()
endif()
configure_file("${SRC}/cmake/BuildInfo.h.in" "${OUT}" @ONLY)
