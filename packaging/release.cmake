# Reads the latest release from the Debian changelog, the one place that names it, and
# checks that the project and the man page name the same version.

# Sets <version> and <date> (YYYY-MM-DD) of the changelog's first entry; a changelog whose
# first entry or trailer line cannot be read stops the configuration.
function(read_latest_release changelog version_var date_var)
    file(READ "${changelog}" text)
    if(NOT text MATCHES "^[a-z0-9.+-]+ \\(([^)]+)\\)")
        message(FATAL_ERROR "${changelog}: the first line names no version")
    endif()
    set(version "${CMAKE_MATCH_1}")
    # The trailer line of the first entry: " -- Name <address>  Tue, 22 Dec 2026 07:00:00 +0000"
    set(date "([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9])")
    if(NOT text MATCHES "\n -- [^\n]+>  [A-Z][a-z][a-z], ${date} ")
        message(FATAL_ERROR "${changelog}: the first entry has no trailer line with a date")
    endif()
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months "${CMAKE_MATCH_2}" month)
    if(month EQUAL -1)
        message(FATAL_ERROR "${changelog}: unknown month ${CMAKE_MATCH_2} in the first entry")
    endif()
    math(EXPR month "${month} + 1")
    string(LENGTH "${CMAKE_MATCH_1}" day_digits)
    set(day "${CMAKE_MATCH_1}")
    if(day_digits EQUAL 1)
        set(day "0${day}")
    endif()
    if(month LESS 10)
        set(month "0${month}")
    endif()
    set(${version_var} "${version}" PARENT_SCOPE)
    set(${date_var} "${CMAKE_MATCH_3}-${month}-${day}" PARENT_SCOPE)
endfunction()

# Stops the configuration unless the man page's title line names "Vodadu <version>".
function(check_man_page_version man_page version)
    file(STRINGS "${man_page}" title REGEX "^\\.TH ")
    string(FIND "${title}" "\"Vodadu ${version}\"" at)
    if(at EQUAL -1)
        message(FATAL_ERROR
                "${man_page}: its title line (${title}) does not name Vodadu ${version}")
    endif()
endfunction()
