# Checks that the font ROM the build made is the one the fonts of Debian 12 have always given:
# a change in how the fonts are read must not move a single dot. Run with -DROM=<file>
# -DEXPECTED=<sha256>. A new release of the font packages may change it on purpose: look at
# the glyphs that moved before recording the new digest.
file(SHA256 "${ROM}" digest)
if(NOT digest STREQUAL EXPECTED)
    message(FATAL_ERROR "${ROM} has SHA-256 ${digest}, not ${EXPECTED}")
endif()
