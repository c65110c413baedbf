# Built-in keys of the stored encrypted forms (see KOKeySettings.h.in and the README), shared
# by the program's build and the native build of the cores: configure_zuriz_key_settings(dir)
# writes KOKeySettings.h into dir.
set(ZURIZ_CIPHER_FALLBACK_KEY "pqmzatbnvs*lcxuyak38Mvoeptrsanq%ZRt,bmwy" CACHE STRING
  "Key of the block cipher when none was set; its first 20 bytes are used")
set(ZURIZ_INI_DEFAULT_KEY "TRAVQUOX" CACHE STRING
  "Key of the encrypted INI form when the caller gives none")
function(configure_zuriz_key_settings dir)
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/KOKeySettings.h.in ${dir}/KOKeySettings.h @ONLY)
endfunction()
