// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/event_checker.h"

#include "checker/report_formats.h"

#include "checker/event_layout.h"
#include "checker/message_fit.h"
#include "checker/story.h"
#include "engine/app_folder.h"
#include "engine/script_file.h"
#include "engine/sound.h"
#include "engine/statement_files.h"
#include "engine/statement_layout.h"
#include "progress/game_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace Checker {

using namespace Module1;

namespace {

// Names as they stand in the folder. The game is also played from folders whose
// file system ignores case, so a name is looked up exactly, not by opening it.
// Each answer is worked out once a check; what an event's check asked, with the
// answers, is noted, so that a check kept from before stands only while the
// folder still answers the same.
class FileIndex
{
public:
    enum class Ask { Exists, CaseVariant, FilesIn, Special, Outside };
    using Answers = std::map<std::pair<Ask, QString>, QString>;

    explicit FileIndex(const QString &root) : m_root(root) {}

    /// Where the questions asked from now on are noted; nowhere with nullptr.
    void noteAnswersIn(Answers *answers) { m_noted = answers; }

    bool exists(const QString &relative) { return !ask(Ask::Exists, relative).isEmpty(); }

    /// The file that differs from `relative` only in case, if there is one.
    QString caseVariant(const QString &relative) { return ask(Ask::CaseVariant, relative); }

    /// The names of the files in `dir` ("img/", "snd/se/").
    QStringList filesIn(const QString &dir)
    {
        // Kept as one answer, each name ended by a character no name holds.
        QStringList names = ask(Ask::FilesIn, dir).split(u'/');
        names.removeLast();
        return names;
    }

    /// What stands at `relative` when it is no regular file (specialFileKind).
    QString special(const QString &relative) { return ask(Ask::Special, relative); }

    /// Where `relative` leads when a link takes it out of the folder (linkOutside).
    QString outside(const QString &relative) { return ask(Ask::Outside, relative); }

    /// True when the folder gives every answer in `answers` still.
    bool answersAsBefore(const Answers &answers)
    {
        return std::all_of(answers.begin(), answers.end(), [&](const auto &noted) {
            return ask(noted.first.first, noted.first.second) == noted.second;
        });
    }

private:
    QString ask(Ask what, const QString &about)
    {
        const std::pair<Ask, QString> question{what, about};
        auto it = m_answers.find(question);
        if (it == m_answers.end())
            it = m_answers.emplace(question, answer(what, about)).first;
        if (m_noted)
            m_noted->insert(*it);
        return it->second;
    }

    QString answer(Ask what, const QString &about)
    {
        switch (what) {
        case Ask::Exists:
            return find(about, Qt::CaseSensitive) == about ? QStringLiteral("1") : QString();
        case Ask::CaseVariant:
            return find(about, Qt::CaseInsensitive);
        case Ask::FilesIn: {
            QString names;
            for (const QString &name : entries(about, true))
                names += name + u'/';
            return names;
        }
        case Ask::Special:
            return specialFileKind(QDir(m_root).filePath(about));
        case Ask::Outside:
            if (!m_inside)
                m_inside.emplace(m_root);
            return m_inside->linkOutside(about);
        }
        return QString();
    }

    // Goes down from the root one path part at a time and rebuilds the name with the spelling on
    // disk: asked for "Snd/A.wav" without regard to case, it finds "snd/" and then "snd/a.wav". It
    // takes the first match at each level and does not go back, so of two folders that differ only
    // in case just one is searched. A null string means that some part was not found.
    QString find(const QString &relative, Qt::CaseSensitivity cs)
    {
        const QStringList parts = QDir::cleanPath(relative).split(u'/');
        QString found;
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const bool last = i == parts.size() - 1;
            // This reference points into a hash that may move its values when it grows, so it must
            // not be used after the next call of entries().
            const QStringList &names = entries(found, last);
            const auto it = std::find_if(names.begin(), names.end(), [&](const QString &name) {
                return name.compare(parts[i], cs) == 0;
            });
            if (it == names.end())
                return QString();
            found += last ? *it : *it + u'/';
        }
        return found;
    }

    // Lists a folder at its first use and answers from the cache afterwards; a file created or
    // removed during the check is not noticed. The key is the path built by find(), empty for the
    // root and otherwise ending in a slash.
    const QStringList &entries(const QString &dir, bool files)
    {
        QHash<QString, QStringList> &cache = files ? m_files : m_dirs;
        auto it = cache.find(dir);
        if (it == cache.end()) {
            // On Unix the System filter also lists pipes, sockets, devices and dangling links.
            // Without it such a name would be reported as a file that does not exist, and
            // checkKind() would not get to say what it is.
            const QDir::Filters filter = (files ? QDir::Files : QDir::Dirs) | QDir::Hidden |
                                         QDir::System | QDir::NoDotAndDotDot;
            it = cache.insert(dir, QDir(QDir(m_root).filePath(dir)).entryList(filter));
        }
        return *it;
    }

    QString m_root;
    QHash<QString, QStringList> m_files;
    QHash<QString, QStringList> m_dirs;
    std::optional<FolderInside> m_inside;
    Answers m_answers;
    Answers *m_noted = nullptr;
};

// Where each flag is first written and first tested in the story, and which
// flags some statement sets to a value other than 0.
struct FlagUses
{
    struct Use
    {
        QString file;
        int line;
    };
    std::map<int, Use> written, tested;
    std::set<int> set{DaySevenFlag}; // set by the day-7 rule at a high enough score

    void note(const EventFile &file, const StatementNode &node)
    {
        if (node.command == Command::SetFlag && isFlagIndex(node.values.first)) {
            written.try_emplace(node.values.first, Use{file.name, node.line});
            if (node.values.second != 0)
                set.insert(node.values.first);
        } else if (node.command == Command::FlagBranch && isFlagIndex(node.values.number)) {
            tested.try_emplace(node.values.number, Use{file.name, node.line});
        }
    }

    /// The uses of a later event: a flag's first use stays where it was.
    void add(const FlagUses &later)
    {
        for (const auto &[flag, use] : later.written)
            written.try_emplace(flag, use);
        for (const auto &[flag, use] : later.tested)
            tested.try_emplace(flag, use);
        set.insert(later.set.begin(), later.set.end());
    }
};

} // namespace

// What the check of one event file found, kept for the next check of the story.
// It stands while the event's lines are the same and the folder gives the same
// answers about the files they name. Where a file is linked from outside the
// folder is said once in the story, at its first use, so the event's first look
// at each file is kept apart, at its place among the findings.
struct CheckCache::Event
{
    QString name;
    EventLines lines;
    bool measured = false;
    FileIndex::Answers answers;
    QList<Diagnostic> findings; ///< in the order they were made
    struct Look
    {
        qsizetype at; ///< before findings[at]
        QString file;
        std::optional<Diagnostic> linkLeaves;
    };
    std::vector<Look> looks;
    FlagUses flags;
    /// The messages measured, for the next check of the event.
    QHash<QString, MessageFit::Result> fits;
};

CheckCache::CheckCache() = default;
CheckCache::~CheckCache() = default;

namespace {

class EventChecker
{
public:
    /// Findings, first looks and flag uses go into `checked`; a message measured
    /// in `measured` before is not measured again.
    EventChecker(const EventFile &file, FileIndex &files, const MessageFit *fit,
                 CheckCache::Event &checked,
                 const QHash<QString, MessageFit::Result> *measured = nullptr)
        : m_file(file), m_files(files), m_fit(fit), m_checked(checked), m_flags(checked.flags),
          m_findings(checked.findings), m_measured(measured)
    {
        // From a new game window, where no slot has a tag: day select can start
        // any day on one, so an event has to load the sprites it shows itself.
        Slots fresh;
        fresh.tags.fill(NoTag);
        m_slots = {fresh};
    }

    /// One top-level statement with its blocks, in file order.
    void part(const EventLayout &layout)
    {
        // walk() and loadsSprites() look up statements by index through this pointer. The layout
        // is only lent for the length of this call, so the pointer is cleared again at the end.
        m_layout = &layout;
        // The nodes include the statements inside blocks, so each of these checks sees a statement
        // once, whichever answers or flags lead to it. Only the sprite search below depends on the
        // way taken.
        for (const StatementNode &node : layout.nodes) {
            checkFiles(node);
            checkShortSpriteSet(node);
            checkPause(node);
            checkMessage(node);
            noteLoads(node);
            m_flags.note(m_file, node);
        }
        // The states carry over to the next part, so a sprite loaded in one part is still in its
        // slot for a character statement in a later one.
        m_slots = walk(layout.topLevel, std::move(m_slots));
        m_layout = nullptr;
    }

    /// After the last part: the sprite searches that failed, each with the first
    /// sprite set of the event that loads what it looked for.
    void finish()
    {
        for (FailedSearch &search : m_failedSearches) {
            const auto load = m_firstLoads.find(search.wanted);
            if (load != m_firstLoads.end())
                search.diagnostic.notes += makeNote(
                    Rule::SpriteNotInSlot, m_file.name, load->second.line + 1, 1,
                    QCoreApplication::translate("Checker", "this sprite set loads it into slot %1")
                        .arg(load->second.slot));
            else
                search.diagnostic.notes += makeNote(
                    Rule::SpriteNotInSlot, m_file.name, search.diagnostic.line, 1,
                    QCoreApplication::translate(
                        "Checker", "day select can start any day on a new game window, so an "
                                   "event loads the sprites it shows itself"));
            m_findings += search.diagnostic;
        }
        m_failedSearches.clear();
    }

private:
    // Takes a line counted from 0, as the nodes hold it, and reports it counted from 1. The column
    // is passed on as it is.
    void report(Rule rule, int line, int column, const QString &message,
                QList<Diagnostic> notes = {})
    {
        Diagnostic d = makeDiagnostic(rule, m_file.name, line + 1, column, message);
        d.notes = std::move(notes);
        m_findings += d;
    }

    void needFile(const StatementNode &node, int column, const StatementFile &read,
                  const QString &where = QString())
    {
        const QString &relative = read.file;
        const QString what = QCoreApplication::translate("Statements", read.what);
        if (m_files.exists(relative)) {
            checkKind(node, column, relative, what);
            return;
        }
        QString message = QCoreApplication::translate("Checker", "%1 %2 does not exist%3")
                              .arg(what, relative, where);
        const QString variant = m_files.caseVariant(relative);
        if (!variant.isEmpty())
            message +=
                QCoreApplication::translate("Checker", "; %1 differs only in case").arg(variant);
        const QList<Fix> fixes = variant.isEmpty() ? respellings(node, read) : QList<Fix>();
        QList<Diagnostic> notes;
        for (const Fix &fix : fixes)
            notes += makeNote(Rule::FileMissing, m_file.name, node.line + 1, fix.column,
                              fix.description);
        report(Rule::FileMissing, node.line, column, message, notes);
        m_findings.last().fixes = fixes;
    }

    // The files near a missing one in name that the statement could name instead,
    // each as the change of its field that names it: a scene or view name, a
    // sprite's pose, the last part of a sound name. A mask goes with its view and
    // is not named apart.
    QList<Fix> respellings(const StatementNode &node, const StatementFile &read)
    {
        const qsizetype slash = read.file.lastIndexOf(u'/');
        const QString dir = read.file.left(slash + 1);
        const QString name = read.file.mid(slash + 1);
        const QString &line = m_file.lines[node.line];
        QString prefix;
        int column = read.field.column;
        qsizetype tail = 2;
        switch (node.command) {
        case Command::Scene:
            prefix = QStringLiteral("scene");
            break;
        case Command::View:
            if (read.file != viewPictureFile(node.values.text))
                return {};
            prefix = QStringLiteral("view");
            break;
        case Command::SpriteSet: {
            const auto load =
                std::find_if(node.loads.begin(), node.loads.end(),
                             [&](const SpriteLoad &l) { return l.slot == read.slot; });
            if (load == node.loads.end() ||
                spritePictureFile(load->characterId, load->pose) != read.file)
                return {};
            // The pose is the two columns after the character's.
            prefix = spritePrefix(load->characterId);
            column = read.field.column + 1;
            if (name.size() != prefix.size() + 2 ||
                line.mid(column - 1, 2) != name.mid(prefix.size()))
                return {};
            break;
        }
        case Command::Sound: {
            // The name's last part, after its last separator as written.
            const QString written = line.mid(1);
            const qsizetype separator =
                std::max(written.lastIndexOf(u'/'), written.lastIndexOf(u'\\'));
            if (written.mid(separator + 1) != name)
                return {};
            column = int(2 + separator + 1);
            tail = name.size();
            break;
        }
        default:
            return {};
        }
        QStringList candidates;
        for (const QString &file : m_files.filesIn(dir)) {
            if (file.startsWith(prefix) &&
                (node.command == Command::Sound || file.size() == prefix.size() + tail))
                candidates.append(file);
        }
        QList<Fix> fixes;
        for (const QString &near : nearestNames(name, candidates)) {
            fixes.append(Fix{QCoreApplication::translate("Checker", "did you mean %1?").arg(near),
                             column, int(node.command == Command::Sound ? name.size() : tail),
                             near.mid(prefix.size())});
        }
        return fixes;
    }

    // Names the folder lists that the game still cannot read, and files that are
    // only links out of the folder.
    void checkKind(const StatementNode &node, int column, const QString &relative,
                   const QString &what)
    {
        const QString special = m_files.special(relative);
        if (!special.isEmpty()) {
            report(Rule::FileNotRegular, node.line, column,
                   QCoreApplication::translate(
                       "Checker", "%1 %2 is %3, not a regular file; the game cannot open it")
                       .arg(what, relative, special));
            return;
        }
        if (!m_looked.insert(relative).second)
            return;
        CheckCache::Event::Look look{m_findings.size(), relative, std::nullopt};
        const QString outside = m_files.outside(relative);
        if (!outside.isEmpty()) {
            look.linkLeaves = makeDiagnostic(
                Rule::LinkLeavesFolder, m_file.name, node.line + 1, column,
                QCoreApplication::translate(
                    "Checker", "%1 %2 is a link that leads out of the application folder, to "
                               "%3; the game plays it, but a copy of the folder lacks it")
                    .arg(what, relative, outside));
        }
        m_checked.looks.push_back(std::move(look));
    }

    void checkFiles(const StatementNode &node)
    {
        // An E whose name leaves snd/ plays nothing and reads no file.
        if (node.command == Command::Sound && !node.values.text.isEmpty() &&
            !soundFile(node.values.text)) {
            report(Rule::SoundLeavesSnd, node.line, 2,
                   QCoreApplication::translate("Checker",
                                               "the sound name %1 leaves snd/; nothing is played")
                       .arg(quoted(node.values.text)));
        }
        const int length = int(m_file.lines[node.line].size());
        std::set<QString> seen;
        for (const StatementFile &read : statementFiles(node.command, node.values, node.loads)) {
            if (read.slot < 0) {
                // A finding points at the name the file is made of.
                needFile(node, statementLayout(node.command).fields.front().column, read);
                continue;
            }
            if (!seen.insert(read.file).second)
                continue;
            needFile(node, qMin(read.field.column, qMax(length, 1)), read,
                     QCoreApplication::translate("Checker", " (slot %1)").arg(read.slot));
        }
    }

    // A J line shorter than a full one does not leave the later slots alone: they
    // decode nothing, keep the last triple and load it again.
    void checkShortSpriteSet(const StatementNode &node)
    {
        if (node.command != Command::SpriteSet)
            return;
        const int length = int(m_file.lines[node.line].size());
        if (length >= FullSpriteSetLength)
            return;
        int named = 0;
        while (named < SpriteSlots && spritePoseField(named).column + 1 <= length)
            ++named;
        const auto first = std::find_if(node.loads.begin(), node.loads.end(),
                                        [&](const SpriteLoad &l) { return l.slot >= named; });
        if (first == node.loads.end())
            return;
        const QString namedSlots =
            named == 0   ? QCoreApplication::translate("Checker", "no slot")
            : named == 1 ? QCoreApplication::translate("Checker", "slot 0")
                         : QCoreApplication::translate("Checker", "slots 0 to %1").arg(named - 1);
        report(Rule::ShortSpriteSet, node.line, length + 1,
               QCoreApplication::translate(
                   "Checker", "the sprite set is %1 characters long and names %2, but it also "
                              "loads %3 into slots %4 to %5; give the later slots character 0 "
                              "(61 characters in all) to leave them alone")
                   .arg(length)
                   .arg(namedSlots, first->file)
                   .arg(first->slot)
                   .arg(node.loads.back().slot));
    }

    // The timer holds a pause in milliseconds as a 16-bit number and refuses a
    // negative one: outside 1 to 32 seconds the interval is not set, and the
    // pause runs with the one the timer already had. A field that is not a
    // number is RF0001's.
    void checkPause(const StatementNode &node)
    {
        if (node.command != Command::Pause)
            return;
        WorkingValues own;
        const FieldLayout &seconds = statementLayout(Command::Pause).fields.front();
        if (!decodeField(seconds, m_file.lines[node.line], own))
            return;
        if (own.number >= 1 && own.number <= MaxPauseSeconds)
            return;
        const QString what =
            own.number == 0
                ? QCoreApplication::translate("Checker", "a pause of 0 seconds ends at once")
                : QCoreApplication::translate(
                      "Checker", "the pause is %1 seconds, but a pause is 1 to %2 seconds; the "
                                 "game keeps the timer's last interval instead: the pause or "
                                 "title card (2 seconds) before it, in this event or an earlier "
                                 "one, and none at all on a new game window, where the pause "
                                 "ends at once")
                      .arg(own.number)
                      .arg(MaxPauseSeconds);
        report(Rule::PauseOutOfRange, node.line, seconds.column, what);
    }

    void checkMessage(const StatementNode &node)
    {
        if (node.command != Command::Message || !node.ownText || !m_fit)
            return;
        const MessageFit::Result fit = measure(node.values.text);
        if (fit.linesNeeded <= fit.linesShown)
            return;
        report(Rule::MessageTooLong, node.line, 4,
               QCoreApplication::translate(
                   "Checker",
                   "the message needs %1%2 lines at the message area's font and width, but %3 "
                   "fit; it is cut off from %4 on")
                   .arg(fit.cut ? QCoreApplication::translate("Checker", "more than ") : QString())
                   .arg(fit.linesNeeded)
                   .arg(fit.linesShown)
                   .arg(quoted(fit.firstHidden.trimmed())));
    }

    MessageFit::Result measure(const QString &text)
    {
        auto it = m_checked.fits.constFind(text);
        if (it != m_checked.fits.constEnd())
            return *it;
        if (m_measured) {
            it = m_measured->constFind(text);
            if (it != m_measured->constEnd())
                return *m_checked.fits.insert(text, *it);
        }
        return *m_checked.fits.insert(text, m_fit->measure(text));
    }

    // ---- the sprite search of B ------------------------------------------------

    static constexpr int NoTag = INT_MIN;

    // One possible filling of the twenty slots at some point of the event. The path serves only
    // the wording of a finding; two states with equal tags count as the same.
    struct Slots
    {
        std::array<int, SpriteSlots> tags;
        QStringList path; ///< the outcomes that led here, where they changed a slot
    };

    // Searches nested blocks too. walk() uses the answer to leave branches that cannot change a
    // slot out of the path.
    bool loadsSprites(const StatementNode &node) const
    {
        if (node.command == Command::SpriteSet)
            return true;
        for (const auto &block : node.blocks) {
            for (int child : block) {
                if (loadsSprites(m_layout->nodes[size_t(child)]))
                    return true;
            }
        }
        return false;
    }

    // Keeps the first state for each set of tags, together with the path that led there. Without
    // this merging every branch would double the list: ten branches in a row would give 1024
    // states even if none of them loaded a sprite.
    static std::vector<Slots> distinct(const std::vector<Slots> &all)
    {
        std::set<std::array<int, SpriteSlots>> seen;
        std::vector<Slots> out;
        for (const Slots &s : all) {
            if (seen.insert(s.tags).second)
                out.push_back(s);
        }
        return out;
    }

    // The first sprite set of the event to load each tag.
    void noteLoads(const StatementNode &node)
    {
        if (node.command != Command::SpriteSet)
            return;
        // try_emplace keeps the earlier entry, and the map is not cleared between parts, so the
        // first load in the whole event stays.
        for (const SpriteLoad &load : node.loads)
            m_firstLoads.try_emplace(load.tag, FirstLoad{node.line, load.slot});
    }

    // Follows every way through the statements at once: takes the slot states possible before them
    // and returns those possible after them, without duplicates wherever a statement changed or
    // split them.
    std::vector<Slots> walk(const std::vector<int> &statements, std::vector<Slots> states)
    {
        for (int index : statements) {
            const StatementNode &node = m_layout->nodes[size_t(index)];
            if (node.command == Command::SpriteSet) {
                for (Slots &s : states) {
                    for (const SpriteLoad &load : node.loads)
                        s.tags[size_t(load.slot)] = load.tag;
                }
                // States that differed only in slots this sprite set has just filled are now equal
                // and can be merged.
                states = distinct(states);
            } else if (node.command == Command::Character && node.values.number > 0) {
                // The search reads the states without changing them, so a failure here does not
                // affect the statements after it.
                checkSearch(node, states);
            } else if (!node.blocks[0].empty() || !node.blocks[1].empty()) {
                const bool matters = loadsSprites(node);
                std::vector<Slots> all;
                // Both blocks start from the same states, and an empty one hands them on
                // unchanged. If block 1 loads tag 7 into an empty slot 0 and block 2 is empty, two
                // states follow: one with 7 in slot 0 and one with slot 0 still empty.
                for (int b = 0; b < 2; ++b) {
                    std::vector<Slots> in = states;
                    if (matters) {
                        for (Slots &s : in)
                            s.path += outcome(node, b);
                    }
                    const std::vector<Slots> out = walk(node.blocks[size_t(b)], in);
                    all.insert(all.end(), out.begin(), out.end());
                }
                states = distinct(all);
            }
        }
        return states;
    }

    QString outcome(const StatementNode &node, int block) const
    {
        if (node.command == Command::Choice)
            return QCoreApplication::translate("Checker", "answer %1 at line %2")
                .arg(block + 1)
                .arg(node.line + 1);
        return QCoreApplication::translate("Checker", "flag %1 %2 at line %3")
            .arg(node.values.number)
            .arg(block == 0 ? QCoreApplication::translate("Checker", "clear")
                            : QCoreApplication::translate("Checker", "set"))
            .arg(node.line + 1);
    }

    void checkSearch(const StatementNode &node, const std::vector<Slots> &states)
    {
        const int wanted = node.values.wantedTag;
        const Slots *failed = nullptr;
        int stop = 0;
        int failures = 0;
        for (const Slots &s : states) {
            // The walk stops at the wanted tag or at the first slot without one;
            // passing all twenty falls back to slot 0.
            int slot = 0;
            for (int i = 0; i < SpriteSlots; ++i) {
                if (s.tags[size_t(i)] == NoTag || s.tags[size_t(i)] == wanted) {
                    slot = i;
                    break;
                }
            }
            if (s.tags[size_t(slot)] == wanted)
                continue;
            if (!failed) {
                failed = &s;
                stop = slot;
            }
            ++failures;
        }
        if (!failed)
            return;

        const QString sprite = QCoreApplication::translate("Checker", "sprite %1 (%2)")
                                   .arg(wanted)
                                   .arg(spritePictureFile(node.values.number, node.values.first));
        QString message =
            failed->tags[size_t(stop)] == NoTag
                ? QCoreApplication::translate(
                      "Checker", "%1 is not in a slot the character statement reaches: its search "
                                 "stops at slot %2, which no earlier J statement of this event "
                                 "fills, so the column shows no character")
                      .arg(sprite)
                      .arg(stop)
                : QCoreApplication::translate(
                      "Checker", "%1 is in none of the 20 slots, so the character statement "
                                 "shows the sprite of slot 0")
                      .arg(sprite);
        if (failures < int(states.size()) && !failed->path.isEmpty())
            message += QCoreApplication::translate("Checker", " (after %1)")
                           .arg(failed->path.join(QStringLiteral(", ")));

        Diagnostic d =
            makeDiagnostic(Rule::SpriteNotInSlot, m_file.name, node.line + 1, 2, message);
        m_failedSearches.push_back({d, wanted});
    }

    struct FirstLoad
    {
        int line;
        int slot;
    };
    struct FailedSearch
    {
        Diagnostic diagnostic;
        int wanted;
    };

    const EventLayout *m_layout = nullptr;
    const EventFile &m_file;
    FileIndex &m_files;
    const MessageFit *m_fit;
    CheckCache::Event &m_checked;
    FlagUses &m_flags;
    QList<Diagnostic> &m_findings;
    const QHash<QString, MessageFit::Result> *m_measured;
    std::set<QString> m_looked; ///< the files looked at so far
    // The distinct states after the last part handled, from which the next part goes on.
    std::vector<Slots> m_slots;
    std::map<int, FirstLoad> m_firstLoads;
    std::vector<FailedSearch> m_failedSearches;
};

// Flags live in memory from day to day, so a flag set on one day and tested on
// another is in use; only a flag that nothing tests, or that nothing sets, is not.
// Only the first use of each flag in the story is kept, which is where a finding
// points.
void checkFlags(const FlagUses &uses, QList<Diagnostic> &findings)
{
    for (const auto &[flag, use] : uses.written) {
        if (uses.tested.count(flag))
            continue;
        findings += makeDiagnostic(
            Rule::FlagNeverTested, use.file, use.line + 1, 2,
            QCoreApplication::translate("Checker", "flag %1 is set here but no K statement of the "
                                                   "story tests it")
                .arg(flag));
    }
    for (const auto &[flag, use] : uses.tested) {
        if (uses.set.count(flag))
            continue;
        findings += makeDiagnostic(
            Rule::FlagNeverSet, use.file, use.line + 1, 2,
            QCoreApplication::translate("Checker", "flag %1 is tested here but no L statement of "
                                                   "the story sets it to a value other than 0, so "
                                                   "block 2 never runs")
                .arg(flag));
    }
}

void checkEndings(const EndingAnalysis &analysis, QList<Diagnostic> &findings)
{
    if (!analysis.complete) {
        findings += makeDiagnostic(
            Rule::EndingsNotAnalysed, eventFileName(qint16(analysis.stoppedAtDay)), 0, 0,
            QCoreApplication::translate(
                "Checker", "too many distinct scores and flags to follow; the endings were not "
                           "analysed"));
        return;
    }
    const DayScores &last = analysis.days[LastDay];
    for (int rank = 1; rank <= 3; ++rank) {
        if (analysis.normal[size_t(rank)].reachable)
            continue;
        const QString file = eventFileName(qint16(endingEvent(rank)));
        const QString what = eventRole(endingEvent(rank));
        const QString band = endingBand(rank, EndingRule::Normal);
        const auto note = [&](const QString &text) {
            return makeNote(Rule::EndingUnreachable, file, 0, 0, text);
        };
        // Reached through the next-day dialog only when the program is started
        // again in mid-week: the cleared flags take other branches.
        const EndingReach &restarted = analysis.restarted[size_t(rank)];
        if (restarted.reachable) {
            Diagnostic d = makeDiagnostic(
                Rule::EndingUnreachable, file, 0, 0,
                QCoreApplication::translate(
                    "Checker", "%1 cannot be reached by playing days 1 to 7 in one run of the "
                               "program: the score after day 7 is %2 to %3 there, and it needs %4")
                    .arg(what)
                    .arg(last.lowest)
                    .arg(last.highest)
                    .arg(band));
            d.notes += note(QCoreApplication::translate(
                                "Checker", "with the program started again and a day chosen in "
                                           "day select, every flag clear, it is reached: %1")
                                .arg(restarted.answers.toString()));
            findings += d;
            continue;
        }
        Diagnostic d = makeDiagnostic(
            Rule::EndingUnreachable, file, 0, 0,
            QCoreApplication::translate(
                "Checker", "%1 cannot be reached by playing days 1 to 7: the score after day 7 "
                           "is %2 to %3, and it needs %4; every combination of answers was "
                           "played, in one run of the program and with it started again before "
                           "any of days 2 to 6")
                .arg(what)
                .arg(analysis.weekLowest)
                .arg(analysis.weekHighest)
                .arg(band));
        const EndingReach &replay = analysis.replay[size_t(rank)];
        const EndingReach &afterEnding = analysis.replayAfterEnding[size_t(rank)];
        if (replay.reachable)
            d.notes += note(QCoreApplication::translate(
                                "Checker", "a replay of day 7 from day select reaches it: %1")
                                .arg(replay.answers.toString()));
        else if (afterEnding.reachable)
            d.notes += note(QCoreApplication::translate(
                                "Checker", "a replay of day 7 from day select after an ending "
                                           "reaches it: %1")
                                .arg(afterEnding.answers.toString()));
        else
            d.notes += note(QCoreApplication::translate(
                "Checker",
                "nor does day 7 replayed from day select, with the flags of day 6, with none "
                "after a restart, or with those an ending left; not played: an earlier day "
                "chosen in day select with the flags of a later day of the same run"));
        findings += d;
    }
}

} // namespace

int CheckReport::errors(bool warningsAreErrors) const
{
    return int(std::count_if(diagnostics.begin(), diagnostics.end(), [&](const Diagnostic &d) {
        return d.severity == Severity::Error ||
               (warningsAreErrors && d.severity == Severity::Warning);
    }));
}

// Counts warnings whether or not they are treated as errors; formatReport() sees to it that they
// are not counted twice.
int CheckReport::warnings() const
{
    return int(std::count_if(diagnostics.begin(), diagnostics.end(),
                             [](const Diagnostic &d) { return d.severity == Severity::Warning; }));
}

QStringList CheckReport::lines(bool warningsAreErrors) const
{
    QStringList out;
    for (const Diagnostic &d : diagnostics)
        out += formatDiagnostic(d, warningsAreErrors);
    return out;
}

// Returns nothing when the folder or its ibent subfolder is not there, which callers can tell from
// a report without findings. Problems met while reading the story become the first findings of the
// report.
std::optional<CheckReport> checkAppFolder(const QString &folder, const CheckOptions &options)
{
    if (!QFileInfo(folder).isDir() || !QFileInfo(QDir(folder).filePath("ibent")).isDir())
        return std::nullopt;

    QList<Diagnostic> findings;
    const Story story = readStory(folder, findings);
    return checkStory(story, std::move(findings), options);
}

CheckReport checkStory(const Story &story, QList<Diagnostic> readFindings,
                       const CheckOptions &options)
{
    CheckReport report;
    report.folder = story.folder;
    if (options.cache && options.cache->m_folder != story.folder) {
        options.cache->m_events = {};
        options.cache->m_folder = story.folder;
    }
    if (options.cache)
        options.cache->m_eventsChecked = 0;
    std::shared_ptr<CheckCache::Event> noCache;
    report.diagnostics = std::move(readFindings);

    std::unique_ptr<MessageFit> fit;
    if (options.measureMessages && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        fit = std::make_unique<MessageFit>();
    report.messagesMeasured = fit != nullptr;

    FileIndex files(story.folder);
    FlagUses flags;
    std::set<QString> looked; // the files looked at so far in the story
    for (const EventFile &event : story.events) {
        if (!event.exists)
            continue;
        std::shared_ptr<CheckCache::Event> &kept =
            options.cache ? options.cache->m_events[size_t(event.number)] : noCache;
        if (!kept || kept->name != event.name || kept->measured != (fit != nullptr) ||
            !(kept->lines == event.lines) || !files.answersAsBefore(kept->answers)) {
            auto checked = std::make_shared<CheckCache::Event>();
            checked->name = event.name;
            checked->lines = event.lines;
            checked->measured = fit != nullptr;
            files.noteAnswersIn(&checked->answers);
            EventChecker checker(event, files, fit.get(), *checked, kept ? &kept->fits : nullptr);
            layOutEventInParts(event, checked->findings,
                               [&](const EventLayout &part) { checker.part(part); });
            checker.finish();
            files.noteAnswersIn(nullptr);
            if (options.cache)
                ++options.cache->m_eventsChecked;
            kept = std::move(checked);
        }
        // A file linked from outside is told of at its first use in the story.
        auto look = kept->looks.begin();
        for (qsizetype i = 0; i <= kept->findings.size(); ++i) {
            for (; look != kept->looks.end() && look->at == i; ++look) {
                if (looked.insert(look->file).second && look->linkLeaves)
                    report.diagnostics += *look->linkLeaves;
            }
            if (i < kept->findings.size())
                report.diagnostics += kept->findings.at(i);
        }
        flags.add(kept->flags);
        if (!options.cache)
            noCache.reset();
    }
    checkFlags(flags, report.diagnostics);

    report.endings = options.endings ? *options.endings : analyseEndings(story, options.stateLimit);
    checkEndings(report.endings, report.diagnostics);
    sortDiagnostics(report.diagnostics);
    return report;
}

QStringList formatReport(const CheckReport &report, bool warningsAreErrors, bool quiet)
{
    // An event file's own bytes (ESC and the like) reach the author's terminal
    // only as escapes.
    QStringList out;
    for (const QString &line : report.lines(warningsAreErrors))
        out += terminalText(line);
    if (quiet)
        return out;
    if (!out.isEmpty())
        out += QString();
    out += formatEndingAnalysis(report.endings);
    if (!report.messagesMeasured)
        out += QCoreApplication::translate("Checker",
                                           "Messages were not measured (no display fonts).");
    const int errors = report.errors(warningsAreErrors);
    const int warnings = warningsAreErrors ? 0 : report.warnings();
    // Whole phrases for one and for more, as a catalogue translates them.
    const QString errorsText = (errors == 1 ? QCoreApplication::translate("Checker", "%1 error")
                                            : QCoreApplication::translate("Checker", "%1 errors"))
                                   .arg(errors);
    const QString warningsText =
        (warnings == 1 ? QCoreApplication::translate("Checker", "%1 warning")
                       : QCoreApplication::translate("Checker", "%1 warnings"))
            .arg(warnings);
    out += QCoreApplication::translate("Checker", "%1, %2.", "errors, warnings")
               .arg(errorsText, warningsText);
    return out;
}

} // namespace Checker
