// The one translation unit with stb_vorbis's code; its header is Debian's.
#include <stb_vorbis.h>
