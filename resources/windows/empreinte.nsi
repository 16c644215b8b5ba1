; The installer of empreinte for Windows: for the current user only, without elevation.
; makensis -DVERSION=1.0.19.122 -DPROGRAM=path\empreinte.exe -DLICENSE=path\LICENSE -DOUTFILE=...
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\empreinte"
; A verb on every kind of checksum list the program reads, by its extension, that leaves the
; lists' default opener as it is. Lists named without an extension of their own (SHA256SUMS,
; CHECKSUM, sha256sums.txt) cannot be given a verb of their own by Explorer: they are opened
; from the program, or found by it beside the file checked.
!define ASSOCIATIONS "Software\Classes\SystemFileAssociations"

!macro AddVerb EXTENSION
    WriteRegStr HKCU "${ASSOCIATIONS}\${EXTENSION}\shell\empreinte" "" "Vérifier avec empreinte"
    WriteRegStr HKCU "${ASSOCIATIONS}\${EXTENSION}\shell\empreinte" "Icon" '"$INSTDIR\empreinte.exe"'
    WriteRegStr HKCU "${ASSOCIATIONS}\${EXTENSION}\shell\empreinte\command" "" '"$INSTDIR\empreinte.exe" "%1"'
!macroend

; Only our own verb goes: the extension's other keys stay, and its key when something else is
; left in it.
!macro RemoveVerb EXTENSION
    DeleteRegKey HKCU "${ASSOCIATIONS}\${EXTENSION}\shell\empreinte"
    DeleteRegKey /ifempty HKCU "${ASSOCIATIONS}\${EXTENSION}\shell"
    DeleteRegKey /ifempty HKCU "${ASSOCIATIONS}\${EXTENSION}"
!macroend
; A verb on folders: the list of their files.
!define FOLDER_VERB "Software\Classes\Directory\shell\empreinte-liste"

Name "empreinte"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\empreinte"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductName" "empreinte"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation d'empreinte"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "© Équipe empreinte, licence MIT"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LoadLanguageFile "${NSISDIR}\Contrib\Language files\French.nlf"
LicenseData "${LICENSE}"

Section
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    File "${PROGRAM}"
    File /oname=LICENSE.txt "${LICENSE}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    CreateShortcut "$SMPROGRAMS\empreinte.lnk" "$INSTDIR\empreinte.exe"

    !insertmacro AddVerb .md5
    !insertmacro AddVerb .md5sum
    !insertmacro AddVerb .sha1
    !insertmacro AddVerb .sha1sum
    !insertmacro AddVerb .sha224
    !insertmacro AddVerb .sha224sum
    !insertmacro AddVerb .sha256
    !insertmacro AddVerb .sha256sum
    !insertmacro AddVerb .sha384
    !insertmacro AddVerb .sha384sum
    !insertmacro AddVerb .sha512
    !insertmacro AddVerb .sha512sum
    !insertmacro AddVerb .b2
    !insertmacro AddVerb .b2sum
    WriteRegStr HKCU "${FOLDER_VERB}" "" "Créer une liste de checksums"
    WriteRegStr HKCU "${FOLDER_VERB}" "Icon" '"$INSTDIR\empreinte.exe"'
    WriteRegStr HKCU "${FOLDER_VERB}\command" "" '"$INSTDIR\empreinte.exe" --create-list -- "%1"'

    WriteRegStr HKCU "${KEY}" "DisplayName" "empreinte"
    WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${KEY}" "Publisher" "Équipe empreinte"
    WriteRegStr HKCU "${KEY}" "DisplayIcon" '"$INSTDIR\empreinte.exe"'
    WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\empreinte.lnk"
    !insertmacro RemoveVerb .md5
    !insertmacro RemoveVerb .md5sum
    !insertmacro RemoveVerb .sha1
    !insertmacro RemoveVerb .sha1sum
    !insertmacro RemoveVerb .sha224
    !insertmacro RemoveVerb .sha224sum
    !insertmacro RemoveVerb .sha256
    !insertmacro RemoveVerb .sha256sum
    !insertmacro RemoveVerb .sha384
    !insertmacro RemoveVerb .sha384sum
    !insertmacro RemoveVerb .sha512
    !insertmacro RemoveVerb .sha512sum
    !insertmacro RemoveVerb .b2
    !insertmacro RemoveVerb .b2sum
    DeleteRegKey HKCU "${FOLDER_VERB}"
    DeleteRegKey HKCU "${KEY}"
    Delete "$INSTDIR\empreinte.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
