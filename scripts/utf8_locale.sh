# Sourced by the build scripts: a UTF-8 locale for what they run, whatever the caller's. Started
# in the C locale, Qt 6.8's tools run during the build (rcc, the art generator) each tell of
# their switch to UTF-8, and clang's and the tests' names outside ASCII need UTF-8 as well.
[ "$(locale charmap 2>/dev/null)" = UTF-8 ] || export LC_ALL=C.UTF-8
