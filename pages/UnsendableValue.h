#pragma once

#include <string>
#include <string_view>

struct DtuParams;

// Notes what a page stored in the block field at `field` (`utf8`, the
// control's text): a character the device code page lacks went in as '?',
// which the write must not send. Text the code page holds clears the note.
void NoteStoredText(const char* field, std::string_view utf8);
// The field's control was filled from the block: it shows the block's text.
void ForgetStoredText(const char* field);

// The message of a refused write: the first field of `params` (in the
// table's order) that a page stored with a character the device code page
// lacks, whose value the device's command could not carry as typed or that
// lies outside the range its page states, named by its label; empty when
// every value can go. Collection commands behind the count are not looked at.
std::string UnsendableValueMessage(DtuParams& params);
