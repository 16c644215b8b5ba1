// The character set the program starts in.
#pragma once

// Started in the C locale (no locale set, or LANG=C), the program reads and writes characters as
// UTF-8 (C.UTF-8), the other categories staying as the environment sets them. Qt 6.8 makes the
// same switch on its own but tells the terminal; made before Qt starts, it goes unsaid. Called
// before the application object is made; does nothing where the locale is not C.
void StartInUtf8WhereTheLocaleIsC();
