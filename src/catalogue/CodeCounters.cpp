#include "catalogue/CodeCounters.h"
#include "common/CrLf.h"

#include <QFileInfo>

namespace brelova::catalogue {

namespace {

QString howToMend(const QString& path)
{
    return QStringLiteral("Kódy nových titulov sa nebudú číslovať, kým súbor neopravíte. "
                          "Otvorte súbor ") +
           path +
           QStringLiteral(" v textovom editore a napíšte doň tri riadky s poslednými "
                          "použitými číslami:") +
           kCrLf + QStringLiteral("ID0 = číslo poslednej knihy") + kCrLf +
           QStringLiteral("ID1 = číslo posledného CD") + kCrLf +
           QStringLiteral("ID2 = číslo posledného časopisu") + kCrLf +
           QStringLiteral("(napríklad ID0 = 17). Potom stlačte znova \"Príjem\".");
}

// The decimal number of a counter line after its first six characters; blanks around it
// are allowed.
bool parseCounter(const QString& text, int* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok)
        return false;
    *value = v;
    return true;
}

} // namespace

QString CodeCounters::fileText(const std::array<int, 3>& values)
{
    QString text;
    for (int k = 0; k < 3; ++k)
        text += QStringLiteral("ID%1 = %2").arg(k).arg(values[size_t(k)]) + kCrLf;
    return text + kCrLf;
}

bool CodeCounters::load()
{
    m_valid = false;
    m_problem.clear();
    m_values = {0, 0, 0};
    if (!QFileInfo::exists(m_path)) {
        const textfile::WriteResult w = textfile::writeText(m_path, fileText({0, 0, 0}));
        if (!w) {
            m_problem = QStringLiteral("Súbor počítadiel kódov ") + m_path +
                        QStringLiteral(" sa nepodarilo vytvoriť (") + w.error +
                        QStringLiteral(").") + kCrLf +
                        QStringLiteral("Kódy nových titulov sa nebudú číslovať.");
            return false;
        }
    }
    const textfile::ReadResult r = textfile::read(m_path, true);
    if (!r.ok) {
        m_problem = QStringLiteral("Súbor počítadiel kódov ") + m_path +
                    QStringLiteral(" sa nedá prečítať.") + kCrLf + howToMend(m_path);
        return false;
    }
    // Every line counts, empty ones too: line k holds counter k after its first six
    // characters.
    std::array<bool, 3> found{false, false, false};
    for (int k = 0; k < 3 && k < r.lines.size(); ++k) {
        const QString& line = r.lines[k];
        if (line.isEmpty())
            continue;
        int v = 0;
        if (!parseCounter(line.mid(6), &v)) {
            m_problem = QStringLiteral("V súbore počítadiel kódov ") + m_path +
                        QStringLiteral(" nie je v riadku %1 číslo: \"").arg(k + 1) + line +
                        QStringLiteral("\".") + kCrLf + howToMend(m_path);
            m_values = {0, 0, 0};
            return false;
        }
        m_values[size_t(k)] = v;
        found[size_t(k)] = true;
    }
    for (int k = 0; k < 3; ++k) {
        if (!found[size_t(k)]) {
            m_problem = QStringLiteral("V súbore počítadiel kódov ") + m_path +
                        QStringLiteral(" chýba riadok %1 (ID%2 = ...).").arg(k + 1).arg(k) + kCrLf +
                        howToMend(m_path);
            m_values = {0, 0, 0};
            return false;
        }
    }
    m_valid = true;
    return true;
}

int CodeCounters::draw(int counter)
{
    return ++m_values[size_t(counter)];
}

void CodeCounters::giveBack(int counter)
{
    --m_values[size_t(counter)];
}

textfile::WriteResult CodeCounters::save() const
{
    return textfile::writeText(m_path, fileText(m_values));
}

} // namespace brelova::catalogue
