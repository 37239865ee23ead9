# Run by CPack before it packs: Debian keeps games in /usr/games. The program finds its data
# as ../share/zandorax from its own folder, which holds from /usr/games as from /usr/bin.
file(GLOB_RECURSE programs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/zandorax")
foreach(program ${programs})
  get_filename_component(bin "${program}" DIRECTORY)
  get_filename_component(usr "${bin}" DIRECTORY)
  file(MAKE_DIRECTORY "${usr}/games")
  file(RENAME "${program}" "${usr}/games/zandorax")
  file(REMOVE_RECURSE "${bin}")  # empty now
endforeach()
