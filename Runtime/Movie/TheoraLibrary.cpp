#include "Platform/System/SharedLibrary.h"

#include <theora/theora.h>

// The Theora decoder, loaded by the first movie rather than with the player: it brings a 2D drawing library and its
// pixel and font libraries along, which every game mapped and relocated at its start, with movies or without. Each
// function that the movie player calls is defined here under the decoder's own name and hands the call on to the
// loaded library; the player is not linked to it.

namespace Vorna {
namespace {

constinit RequiredLibrary gTheora{"libtheoradec.so.1"};

} // namespace
} // namespace Vorna

VORNA_FORWARD_TO_LIBRARY(Vorna::gTheora, void, theora_clear, (theora_state * t), (t))
VORNA_FORWARD_TO_LIBRARY(Vorna::gTheora, void, theora_comment_clear, (theora_comment * tc), (tc))
VORNA_FORWARD_TO_LIBRARY(Vorna::gTheora, void, theora_comment_init, (theora_comment * tc), (tc))
VORNA_FORWARD_TO_LIBRARY(Vorna::gTheora, char*, theora_comment_query, (theora_comment * tc, char* tag, int count),
                         (tc, tag, count))
VORNA_FORWARD_TO_LIBRARY(Vorna::gTheora, int, theora_decode_YUVout, (theora_state * th, yuv_buffer* yuv), (th, yuv))
VORNA_FORWARD_TO_LIBRARY(Vorna::gTheora, int, theora_decode_header,
                         (theora_info * ci, theora_comment* cc, ogg_packet* op), (ci, cc, op))
VORNA_FORWARD_TO_LIBRARY(Vorna::gTheora, int, theora_decode_init, (theora_state * th, theora_info* c), (th, c))
VORNA_FORWARD_TO_LIBRARY(Vorna::gTheora, int, theora_decode_packetin, (theora_state * th, ogg_packet* op), (th, op))
VORNA_FORWARD_TO_LIBRARY(Vorna::gTheora, double, theora_granule_time, (theora_state * th, ogg_int64_t granulepos),
                         (th, granulepos))
VORNA_FORWARD_TO_LIBRARY(Vorna::gTheora, void, theora_info_clear, (theora_info * c), (c))
VORNA_FORWARD_TO_LIBRARY(Vorna::gTheora, void, theora_info_init, (theora_info * c), (c))
