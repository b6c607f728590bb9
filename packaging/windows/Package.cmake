# The Windows package, built with the programs: driveusage-<version>-windows-x86_64.zip with the three
# programs, the README with the pages of docs/ it links to, and the licence texts of what is linked
# into them, and the installer driveusage-<version>-windows-x86_64-setup.exe made from the same
# folder by NSIS where makensis is installed. scripts/package-windows builds both.

set(DRIVEUSAGE_PACKAGE_NAME driveusage-${PROJECT_VERSION}-windows-x86_64)
set(DRIVEUSAGE_PACKAGE_ZIP ${PROJECT_BINARY_DIR}/${DRIVEUSAGE_PACKAGE_NAME}.zip)
set(DRIVEUSAGE_PACKAGE_SETUP ${PROJECT_BINARY_DIR}/${DRIVEUSAGE_PACKAGE_NAME}-setup.exe)
set(stage ${CMAKE_CURRENT_BINARY_DIR}/windows-package)
# For the tests of the package.
set_property(GLOBAL PROPERTY DRIVEUSAGE_PACKAGE_ZIP ${DRIVEUSAGE_PACKAGE_ZIP})
# driveusage's own licence, the project's LICENSE with a word on the others, in Windows' line ends
# (also the installer's licence page); the copyright files of the Debian packages whose libraries
# are linked in statically (the GCC runtime, the MinGW-w64 runtime with winpthreads) or compiled in
# (nlohmann/json).
file(READ ${PROJECT_SOURCE_DIR}/LICENSE DRIVEUSAGE_LICENSE_TEXT)
string(STRIP "${DRIVEUSAGE_LICENSE_TEXT}" DRIVEUSAGE_LICENSE_TEXT)
# NEWLINE_STYLE turns the template's lines only, not those of what it puts in.
string(REPLACE "\n" "\r\n" DRIVEUSAGE_LICENSE_TEXT "${DRIVEUSAGE_LICENSE_TEXT}")
file(READ windows/driveusage-licence.txt.in licence_text)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/windows/driveusage-licence.txt.in)
file(CONFIGURE OUTPUT driveusage-licence.txt CONTENT "${licence_text}" @ONLY NEWLINE_STYLE CRLF)
set(licenses
  driveusage.txt=${CMAKE_CURRENT_BINARY_DIR}/driveusage-licence.txt
  gcc-runtime.txt=/usr/share/doc/gcc-mingw-w64-base/copyright
  mingw-w64.txt=/usr/share/doc/mingw-w64-x86-64-dev/copyright
  nlohmann-json.txt=/usr/share/doc/nlohmann-json3-dev/copyright)
set(license_files)
string(REPLACE ";" "$<SEMICOLON>" license_argument "${licenses}")
foreach(pair ${licenses})
  string(REGEX REPLACE "^[^=]*=" "" file ${pair})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "The Windows package needs ${file}; scripts/install-deps installs its package")
  endif()
  list(APPEND license_files ${file})
endforeach()

# docs/ as in the sources, so that the README's links lead somewhere; the installer takes its files
# from a list made here, for its uninstaller to remove them one by one.
file(GLOB_RECURSE docs CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${PROJECT_SOURCE_DIR}
     ${PROJECT_SOURCE_DIR}/docs/*)
set(docs_folders ${docs})
list(TRANSFORM docs_folders REPLACE "/[^/]*$" "")
list(REMOVE_DUPLICATES docs_folders)
list(SORT docs_folders)
set(docs_install "")
set(docs_uninstall "")
set(docs_folders_uninstall "")
foreach(folder ${docs_folders})
  string(REPLACE "/" "\\" windows_folder ${folder})
  string(APPEND docs_install "  SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
  foreach(doc ${docs})
    get_filename_component(doc_folder ${doc} DIRECTORY)
    if(doc_folder STREQUAL folder)
      string(REPLACE "/" "\\" doc ${doc})
      string(APPEND docs_install "  File \"\${SOURCE}\\${doc}\"\n")
      string(APPEND docs_uninstall "  Delete \"$INSTDIR\\${doc}\"\n")
    endif()
  endforeach()
endforeach()
# The deepest folder first, so that each is empty when its turn comes.
list(REVERSE docs_folders)
foreach(folder ${docs_folders})
  string(REPLACE "/" "\\" folder ${folder})
  string(APPEND docs_folders_uninstall "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
set(DRIVEUSAGE_PACKAGE_DOCS_NSH ${CMAKE_CURRENT_BINARY_DIR}/driveusage-docs.nsh)
file(WRITE ${DRIVEUSAGE_PACKAGE_DOCS_NSH}.new "; docs/, from packaging/windows/Package.cmake.
!macro InstallDocs
${docs_install}!macroend
!macro UninstallDocs
${docs_uninstall}!macroend
!macro UninstallDocFolders
${docs_folders_uninstall}!macroend
")
file(COPY_FILE ${DRIVEUSAGE_PACKAGE_DOCS_NSH}.new ${DRIVEUSAGE_PACKAGE_DOCS_NSH} ONLY_IF_DIFFERENT)
list(TRANSFORM docs PREPEND ${PROJECT_SOURCE_DIR}/)

add_custom_command(OUTPUT ${DRIVEUSAGE_PACKAGE_ZIP}
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${stage} -DZIP=${DRIVEUSAGE_PACKAGE_ZIP}
          "-DPROGRAMS=$<TARGET_FILE:driveusage>$<SEMICOLON>$<TARGET_FILE:driveusage-demo>$<SEMICOLON>$<TARGET_FILE:driveusage-report>"
          -DREADME=${PROJECT_SOURCE_DIR}/README.md -DDOCS=${PROJECT_SOURCE_DIR}/docs
          "-DLICENSES=${license_argument}" -DSTRIP=${CMAKE_STRIP}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/windows/MakeZip.cmake
  DEPENDS driveusage driveusage-demo driveusage-report ${PROJECT_SOURCE_DIR}/README.md ${docs} ${license_files}
          ${CMAKE_CURRENT_SOURCE_DIR}/windows/MakeZip.cmake
  COMMENT "Packing ${DRIVEUSAGE_PACKAGE_NAME}.zip"
  VERBATIM)
add_custom_target(windows-package ALL DEPENDS ${DRIVEUSAGE_PACKAGE_ZIP})

find_program(DRIVEUSAGE_MAKENSIS makensis)
if(DRIVEUSAGE_MAKENSIS)
  add_custom_command(OUTPUT ${DRIVEUSAGE_PACKAGE_SETUP}
    COMMAND ${DRIVEUSAGE_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
            -DSOURCE=${stage}/${DRIVEUSAGE_PACKAGE_NAME} -DOUTFILE=${DRIVEUSAGE_PACKAGE_SETUP}
            -DICON=${CMAKE_CURRENT_SOURCE_DIR}/driveusage.ico -DDOCS=${DRIVEUSAGE_PACKAGE_DOCS_NSH}
            ${CMAKE_CURRENT_SOURCE_DIR}/windows/driveusage.nsi
    DEPENDS ${DRIVEUSAGE_PACKAGE_ZIP} ${DRIVEUSAGE_PACKAGE_DOCS_NSH} ${CMAKE_CURRENT_SOURCE_DIR}/windows/driveusage.nsi
            ${CMAKE_CURRENT_SOURCE_DIR}/driveusage.ico
    COMMENT "Making the installer ${DRIVEUSAGE_PACKAGE_NAME}-setup.exe"
    VERBATIM)
  add_custom_target(windows-installer ALL DEPENDS ${DRIVEUSAGE_PACKAGE_SETUP})
  set_property(GLOBAL PROPERTY DRIVEUSAGE_PACKAGE_SETUP ${DRIVEUSAGE_PACKAGE_SETUP})
endif()
