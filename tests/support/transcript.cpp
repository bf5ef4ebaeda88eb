/*
 * Parses transcript files: splits lines into words, sorts '@' option lines apart from steps, and
 * lists a directory's *.t files in id order. transcript_load calls transcript_words once per line
 * and stops at the first syntax error, giving its line number.
 */
#include "tests/support/transcript.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// A double quote opens a quoted run anywhere, and it joins what surrounds it, so a"b c"d gives the
// single word "ab cd". A pair of quotes with nothing between them still gives an empty word.
// Inside quotes, a backslash escapes only '"' or '\' and is otherwise kept literally.
std::vector<std::string> transcript_words(const std::string &line, std::string *err)
{
    std::vector<std::string> words;
    std::string cur;
    bool in_word = false;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                cur += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
            continue;
        }
        // '#' starts a comment only between words, so "a#b" stays one word.
        if (c == '#' && !in_word) {
            break;
        }
        if (c == ' ' || c == '\t') {
            if (in_word) {
                words.push_back(cur);
                cur.clear();
                in_word = false;
            }
            continue;
        }
        in_word = true;
        if (c == '"') {
            quoted = true;
        } else {
            cur += c;
        }
    }
    if (quoted) {
        *err = "unterminated quote";
        return {};
    }
    if (in_word) {
        words.push_back(cur);
    }
    return words;
}

bool transcript_load(const std::string &path, Transcript *out, std::string *err)
{
    std::ifstream f(path);
    if (!f) {
        *err = path + ": cannot read";
        return false;
    }
    out->path = path;
    std::string text;
    int number = 0;
    // Blank and comment-only lines are skipped, but they are still counted, so error messages give
    // the file's real line numbers.
    while (std::getline(f, text)) {
        ++number;
        std::string why;
        auto words = transcript_words(text, &why);
        if (!why.empty()) {
            *err = path + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        if (words.empty()) {
            continue;
        }
        TranscriptLine line{number, text, words};
        // A word made only from "" is empty, so its [0] reads the terminating NUL and the line
        // counts as a step.
        if (words[0][0] == '@') {
            if (!out->steps.empty()) {
                *err = path + ":" + std::to_string(number) + ": '@' lines come before the steps";
                return false;
            }
            out->options.push_back(line);
        } else {
            out->steps.push_back(line);
        }
    }
    return true;
}

std::vector<std::string> transcript_files(const std::string &dir)
{
    std::vector<std::string> files;
    std::error_code ec;
    // A directory that cannot be read yields an empty list, because the error goes into ec.
    for (const auto &e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.is_regular_file() && e.path().extension() == ".t") {
            files.push_back(e.path().string());
        }
    }
    // The sort key is the number parsed from the leading digits, then the whole name. "9_x.t"
    // comes before "10_y.t", and names without leading digits get 0 and sort first.
    auto key = [](const std::string &p) {
        std::string name = std::filesystem::path(p).filename().string();
        return std::make_pair(std::strtoul(name.c_str(), nullptr, 10), name);
    };
    std::sort(files.begin(), files.end(), [&](const std::string &a, const std::string &b) { return key(a) < key(b); });
    return files;
}
