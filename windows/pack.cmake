# cmake -DSTAGE=dir -DZIP=file -DEXE=zandorax.exe -DDATA=dir -DREADME=file -DLICENSE=file -P pack.cmake
# Lays out the player's folder and zips it: the program, data/, the licence and the read-me
# (both with Windows line ends), every file with the same date, so the same build gives
# the same zip.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/data")
file(COPY "${EXE}" DESTINATION "${STAGE}")
file(GLOB data_files "${DATA}/*.jpg" "${DATA}/*.mid" "${DATA}/*.ogg" "${DATA}/*.wav")
file(COPY ${data_files} DESTINATION "${STAGE}/data")
foreach(pair "${README};README.txt" "${LICENSE};LICENSE.txt")
  list(GET pair 0 from)
  list(GET pair 1 to)
  file(READ "${from}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${STAGE}/${to}" "${text}")
endforeach()
get_filename_component(parent "${STAGE}" DIRECTORY)
get_filename_component(folder "${STAGE}" NAME)
file(REMOVE "${ZIP}")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${ZIP}" --format=zip "--mtime=2000-01-01 00:00:00 UTC" -- "${folder}"
  WORKING_DIRECTORY "${parent}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write ${ZIP}")
endif()
