# Copies seed files into OUT/<target>/: generated assets from ASSETS by file
# pattern, and the hand-written seeds of HAND/<target>/.
# Run as: cmake -DASSETS=dir -DHAND=dir -DOUT=dir -P make_seeds.cmake
set(patterns
  "fuzz_png=*.png"
  "fuzz_particles=*.plist"
  "fuzz_skeleton=*.json"
  "fuzz_atlas=*.atlas"
  "fuzz_mp3=*.mp3")
# Large pictures and sounds make every execution slow and add little: the
# small ones cover the same decoder paths. Text files are taken whole.
set(max_binary_seed_bytes 131072)
set(max_seed_pixels 40000)

file(REMOVE_RECURSE ${OUT})
foreach(entry ${patterns})
  string(REPLACE "=" ";" parts ${entry})
  list(GET parts 0 target)
  list(GET parts 1 glob)
  file(MAKE_DIRECTORY ${OUT}/${target})
  if(ASSETS AND IS_DIRECTORY ${ASSETS})
    file(GLOB_RECURSE files ${ASSETS}/${glob})
    foreach(f ${files})
      file(SIZE ${f} size)
      set(take TRUE)
      if(glob MATCHES "png|mp3" AND size GREATER max_binary_seed_bytes)
        set(take FALSE)
      endif()
      # Decoding time goes with the pixel count: big pictures slow every
      # mutation down a hundredfold and reach no code the small ones miss.
      if(take AND glob MATCHES "png")
        file(READ ${f} header OFFSET 16 LIMIT 8 HEX)
        string(LENGTH "${header}" header_length)
        if(header_length EQUAL 16)
          string(SUBSTRING ${header} 0 8 width_hex)
          string(SUBSTRING ${header} 8 8 height_hex)
          math(EXPR pixels "0x${width_hex} * 0x${height_hex}")
          if(pixels GREATER max_seed_pixels)
            set(take FALSE)
          endif()
        endif()
      endif()
      if(take)
        file(COPY ${f} DESTINATION ${OUT}/${target})
      endif()
    endforeach()
  endif()
endforeach()
foreach(target fuzz_png fuzz_particles fuzz_skeleton fuzz_atlas fuzz_mp3 fuzz_settings fuzz_script)
  file(MAKE_DIRECTORY ${OUT}/${target})
  string(REPLACE "fuzz_" "" short ${target})
  if(IS_DIRECTORY ${HAND}/${short})
    file(GLOB files ${HAND}/${short}/*)
    if(files)
      file(COPY ${files} DESTINATION ${OUT}/${target})
    endif()
  endif()
endforeach()
