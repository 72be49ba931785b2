// Typing a long figure into an amount box key by key, as a user holding a key down does: N digits (default
// 10000) into a number box as wide as an invoice's "Imponibile". The box keeps the whole text as typed and
// shows it whole, in a font made smaller as far as it needs; what it does for each key must stay small
// however long its text grows. It prints the time a key takes while the text is short (the first 20
// keys: an ordinary figure) and while it is long (the last 100 keys), and the whole typing's.
//
//   numbertyping [N]
#include "bench_support.h"
#include "shell/numberbox.h"
#include "shell/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using benchsupport::Clock;
using benchsupport::Fixed;

void Key(QWidget *box, char digit) {
    const int key = Qt::Key_0 + (digit - '0');
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(digit)));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(QChar(digit)));
    QCoreApplication::sendEvent(box, &press);
    QCoreApplication::sendEvent(box, &release);
}

// The mean of `times` (milliseconds) from `first` to before `last`.
double Mean(const std::vector<double> &times, std::size_t first, std::size_t last) {
    double sum = 0;
    for (std::size_t i = first; i < last; ++i) sum += times[i];
    return last > first ? sum / static_cast<double>(last - first) : 0;
}

}  // namespace

int main(int argc, char *argv[]) {
    benchsupport::OffscreenUnlessNamed();
    QApplication app(argc, argv);
    int characters = 10000;
    if (argc > 1) std::from_chars(argv[1], argv[1] + std::char_traits<char>::length(argv[1]), characters);
    characters = std::max(1, characters);

    QWidget window;
    window.resize(400, 60);
    auto *box = new shell::NumberBox(&window);
    box->setGeometry(shell::TwipsRect(150, 150, 1920, 300));   // as wide as an invoice's "Imponibile"
    window.show();
    box->setFocus();
    QApplication::processEvents();

    std::vector<double> times;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < characters; ++i) {
        const Clock::time_point key = Clock::now();
        Key(box, static_cast<char>('1' + i % 9));
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - key).count());
    }
    const double whole = benchsupport::Seconds(start);
    const bool kept = box->text().size() == characters;
    const std::size_t shortKeys = std::min<std::size_t>(20, times.size());
    const std::size_t longKeys = std::min<std::size_t>(100, times.size());
    std::printf("%s digits typed key by key in %s s: a key takes %s ms with a short text (the first %s), %s ms "
                "with a long one (the last %s), %s ms at the most%s\n",
                std::to_string(characters).c_str(), Fixed(whole, 2).c_str(),
                Fixed(Mean(times, 0, shortKeys), 3).c_str(), std::to_string(shortKeys).c_str(),
                Fixed(Mean(times, times.size() - longKeys, times.size()), 3).c_str(),
                std::to_string(longKeys).c_str(), Fixed(*std::max_element(times.begin(), times.end()), 3).c_str(),
                kept ? "" : " (characters missing)");
    return kept ? 0 : 1;
}
