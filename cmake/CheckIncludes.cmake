# SPDX-FileCopyrightText: 2026 Wayferry Utility developers
# SPDX-License-Identifier: MIT

# Fails the build when a source includes one of the project's headers by its bare name. Headers
# are included by their path from the repository's root ("convert/Errors.h"), in the header's own
# folder too, so that a name says where its file lives. Run as: cmake -DROOT=<repository> -P ...
file(GLOB_RECURSE sources RELATIVE "${ROOT}"
     "${ROOT}/convert/*" "${ROOT}/MapConv/*" "${ROOT}/platform/*" "${ROOT}/main/*"
     "${ROOT}/cli/*" "${ROOT}/tests/*" "${ROOT}/bench/*" "${ROOT}/fuzz/*.cpp" "${ROOT}/fuzz/*.h")
list(FILTER sources INCLUDE REGEX "\\.(cpp|h|inc)$")
list(APPEND sources Wayferry.cpp)
set(bare "")
foreach(source IN LISTS sources)
  file(STRINGS "${ROOT}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"/]+\"")
  foreach(line IN LISTS lines)
    # Qt's meta-object output is generated beside the test that includes it.
    if(NOT line MATCHES "\\.moc\"")
      string(APPEND bare "  ${source}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(bare)
  message(FATAL_ERROR "Include the project's headers by their path from the repository's root "
                      "(\"convert/Errors.h\"), not by a bare name:\n${bare}")
endif()
