# Writes the Debian copyright file, in the machine-readable format, from the project's
# LICENSE, so that the licence text lives in one place.

# <license> must hold "Copyright (c) <years> <holders>" on one line and the licence text
# from "Permission is hereby granted" to its end; anything else stops the configuration.
function(write_debian_copyright license template output)
    file(READ "${license}" text)
    if(NOT text MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
        message(FATAL_ERROR "${license}: no line \"Copyright (c) ...\"")
    endif()
    set(license_copyright "${CMAKE_MATCH_1}")
    string(FIND "${text}" "Permission is hereby granted" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "${license}: no licence text starting \"Permission is hereby granted\"")
    endif()
    string(SUBSTRING "${text}" ${start} -1 body)
    string(STRIP "${body}" body)
    # A field's continuation lines start with a blank, and an empty line is written " .".
    string(REPLACE "\n" "\n " body " ${body}")
    string(REPLACE "\n \n" "\n .\n" license_text "${body}")
    configure_file("${template}" "${output}" @ONLY)
endfunction()
