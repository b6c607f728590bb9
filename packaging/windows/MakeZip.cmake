# Puts the Windows programs, the README with the folder of pages it links to, and the licence texts
# into one folder and zips it:
#   cmake -DSTAGE=DIR -DZIP=FILE -DPROGRAMS="a.exe;b.exe" -DREADME=FILE -DDOCS=DIR -DLICENSES="name=file;..."
#         [-DSTRIP=STRIP] -P MakeZip.cmake
# The folder's name is the zip's without .zip, so a user who unpacks it gets one folder.
foreach(variable STAGE ZIP PROGRAMS README DOCS LICENSES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "MakeZip.cmake: ${variable} is not given")
  endif()
endforeach()

get_filename_component(name ${ZIP} NAME_WLE)
set(folder ${STAGE}/${name})
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder}/licenses)

foreach(program ${PROGRAMS})
  file(COPY ${program} DESTINATION ${folder})
  if(STRIP)
    # Symbols and debugging information stay in the build; a user has no use for them.
    get_filename_component(copy ${program} NAME)
    execute_process(COMMAND ${STRIP} --strip-all ${folder}/${copy} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
file(COPY ${README} ${DOCS} DESTINATION ${folder})
foreach(pair ${LICENSES})
  string(REPLACE "=" ";" pair ${pair})
  list(GET pair 0 target)
  list(GET pair 1 source)
  configure_file(${source} ${folder}/licenses/${target} COPYONLY)
endforeach()

file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${name}
                WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
