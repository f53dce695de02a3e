// Encoding and writing the program's text files.
#include "base/textfile.h"

#include "base/cp932.h"
#include "base/wholefile.h"

namespace navello {

WriteResult writeTextFiles(const TextFiles& files, const FileStepHook& hook) {
    std::vector<FileWrite> encoded;
    encoded.reserve(files.size());
    for (const auto& [path, text] : files) {
        if (!text) {
            encoded.push_back({path, {}, true});
            continue;
        }
        Cp932Encoding e = encodeCp932(*text);
        if (!e.ok()) {
            return WriteResult::failed(path,
                                       QStringLiteral("文字「%1」はShift-JISで保存できません。")
                                           .arg(text->mid(e.firstUnencodable, 1)));
        }
        // Stray bytes kept from a file can pair up with what was typed beside
        // them and read back as another character: what is written must read
        // back as the text.
        const QString back = decodeCp932(e.bytes);
        if (back != *text) {
            qsizetype at = 0;
            while (at < back.size() && at < text->size() && back[at] == text->at(at)) {
                ++at;
            }
            return WriteResult::failed(path, QStringLiteral("文字「%1」のあたりが、保存すると別の"
                                                            "文字として読み込まれます。")
                                                 .arg(text->mid(at, 1)));
        }
        encoded.push_back({path, std::move(e.bytes)});
    }
    return writeFilesTogether(encoded, hook);
}

WriteResult writeTextFile(const QString& path, const QString& text) {
    return writeTextFiles({{path, &text}});
}

}  // namespace navello
