// The literal key search, for tests and benchmarks: from the start of the
// text for every key, as the file format is defined. Quadratic over a whole
// file; the index must give its answers.
#pragma once

#include "routedata/keysearch.h"
#include "routedata/routefile.h"

#include <QString>

namespace navello {

class LiteralKeyFinder : public KeyFinder {
public:
    explicit LiteralKeyFinder(const QString& text) : text_(text) {}
    qsizetype find(QStringView key) const override { return text_.indexOf(key); }

private:
    const QString& text_;
};

// The reader's finder that searches literally.
inline KeyFinderFactory literalKeySearch() {
    return [](const QString& text, const KeyLimits&) -> std::unique_ptr<KeyFinder> {
        return std::make_unique<LiteralKeyFinder>(text);
    };
}

}  // namespace navello
