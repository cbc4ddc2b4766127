#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "params/FieldRef.h"

// Parsing of the device's answer lines: "+NAME:field,field,...\r\n".

// The text of a reply area: up to its first zero byte, never beyond the area.
std::string_view ReplyText(const char* reply, size_t areaSize);

// Copies the fields behind the first ':' into `destinations`, in order. A field
// ends at ',' (consumed: the next destination starts behind it), at a line end
// ('\r' or '\n') or at the end of the text (not consumed: every later
// destination receives nothing), so no field ever holds a line break. Without a
// ':' no destination receives anything. A field longer than its destination's
// room is cut to fit; its remaining characters are skipped, so the next
// destination still starts at the next field. No terminator is written: the
// destinations must be all zero beforehand (the reader clears the block and
// its local buffers), and a text destination always keeps its last byte zero.
void SplitReplyFields(std::string_view reply, const std::vector<FieldRef>& destinations);

// True when `reply` is the answer line of the query `command`: a '+' line that
// carries the query's own name ("+APN:" for "AT$APN?\r\n", "+READMDBCMD:" for
// "AT$READMDBCMD=2#\r\n"). The name is what stands between the '+' and the
// first ':' or line end, so "+HBTIME\r\n" answers "AT$HBTIME?" with its field
// empty. Another query's line, a late one included, is not.
bool IsAnswerTo(std::string_view command, std::string_view reply);

// The number of characters before the first ',', '\r', '\n' or the end.
size_t ReplyFieldLength(std::string_view text);

// Decodes `length` hexadecimal digits ('0'-'9', 'A'-'F', 'a'-'f') in pairs, the
// first of a pair the high half, into `output`. The length is an 8-bit count:
// texts up to 255 characters. Returns the number of bytes, half the length; 0
// for an empty or odd-length text, or at once at a character that is no
// hexadecimal digit (bytes of earlier pairs may already be written). `output`
// may be `text` itself: each byte is written at or before its pair.
size_t HexToBytes(const char* text, uint8_t length, unsigned char* output);
