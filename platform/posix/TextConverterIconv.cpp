/*
 * Wraps one iconv descriptor to convert text between encodings in pieces: Convert consumes what it
 * can and appends the output, Finish flushes any pending shift state, and Reset returns to the
 * initial state.
 */
#include <errno.h>
#include <iconv.h>

#include "platform/TextConverter.h"

namespace {

constexpr size_t kChunkBytes = 256;  // larger than any one character's output

}  // namespace

struct TextConverter::State {
    iconv_t cd;
};

TextConverter::TextConverter(const std::string& to, const std::string& from)
    : state_(std::make_unique<State>(State{iconv_open(to.c_str(), from.c_str())})) {}

TextConverter::~TextConverter() {
    if (Valid()) iconv_close(state_->cd);
}

bool TextConverter::Valid() const {
    return state_->cd != reinterpret_cast<iconv_t>(-1);
}

int TextConverter::Convert(std::string_view& in, std::string& out) {
    char buffer[kChunkBytes];
    // glibc declares the input pointer non-const; iconv never writes through it.
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    int error = 0;
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(state_->cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        // E2BIG only means the chunk buffer filled; its output is already appended, so the loop
        // goes on, while any other error stops it with input left over.
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            error = errno;
            break;
        }
    }
    // The caller's view keeps the unconverted rest, such as an incomplete trailing character after
    // EINVAL, for the next call.
    in.remove_prefix(in.size() - inLeft);
    return error;
}

void TextConverter::Finish(std::string& out) {
    char buffer[kChunkBytes];
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(state_->cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
}

void TextConverter::Reset() {
    iconv(state_->cd, nullptr, nullptr, nullptr, nullptr);
}
