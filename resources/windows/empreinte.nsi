; The installer of empreinte for Windows: for the current user only, without elevation.
; makensis -DVERSION=1.0.19.122 -DPROGRAM=path\empreinte.exe -DLICENSE=path\LICENSE -DOUTFILE=...
Unicode true
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\empreinte"
; A verb on checksum lists that leaves their default opener as it is.
!define VERB "Software\Classes\SystemFileAssociations\.md5\shell\empreinte"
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

    WriteRegStr HKCU "${VERB}" "" "Vérifier avec empreinte"
    WriteRegStr HKCU "${VERB}" "Icon" '"$INSTDIR\empreinte.exe"'
    WriteRegStr HKCU "${VERB}\command" "" '"$INSTDIR\empreinte.exe" "%1"'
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
    DeleteRegKey HKCU "${VERB}"
    DeleteRegKey HKCU "${FOLDER_VERB}"
    DeleteRegKey HKCU "${KEY}"
    Delete "$INSTDIR\empreinte.exe"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
