#pragma once

#include <memory>
#include <string>
#include <string_view>

// One conversion from the encoding `from` to `to`, named as iconv names them
// ("GBK", "UTF-8", "UTF-16LE"): iconv on Linux (posix/TextConverterIconv.cpp), the
// Windows code pages on Windows (win/TextConverterWin32.cpp). A converter
// keeps state, so it is never shared between threads: each conversion makes
// its own.
class TextConverter {
public:
    TextConverter(const std::string& to, const std::string& from);
    ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    // False when either encoding is unknown.
    bool Valid() const;

    // Converts as much of `in` as it can, appending to `out`; consumed input is
    // removed from `in`. Returns 0, or the errno that stopped it: EILSEQ at an
    // invalid sequence (or a character `to` cannot hold), EINVAL at one cut
    // off at the end.
    int Convert(std::string_view& in, std::string& out);

    // Ends the output in the initial shift state (a no-op for stateless code pages).
    void Finish(std::string& out);

    // Forgets a sequence begun by an earlier Convert.
    void Reset();

private:
    struct State;
    std::unique_ptr<State> state_;
};
