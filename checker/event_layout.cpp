// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "checker/event_layout.h"

#include "engine/statement_effects.h"
#include "engine/statement_layout.h"

#include <QCoreApplication>

namespace Checker {

using namespace Module1;

namespace {

// Bounds the setBy array, which slotIndex indexes straight with a slot's enum value, so every
// WorkingSlot used here has to be below 5.
constexpr int SlotCount = 5;

int slotIndex(WorkingSlot slot)
{
    return int(slot);
}

// Whether the line reaches the field at all, without copying a text field that
// may be the rest of a very long line.
bool hasField(const FieldLayout &f, const QString &line)
{
    // Only a width of 0 is measured against the line; a field of fixed width counts as reached
    // here whatever the line's length. Columns count from 1, so a text field at column 5 is
    // reached by a line of 4 characters, with an empty text, but not by one of 3.
    return f.width != 0 || line.size() >= f.column - 1;
}

// A width of 0 accepts a run of digits of any length except none: "012" passes for width 0 or 3
// and fails for width 2. Only ASCII digits count.
bool isDigits(const QString &text, int width)
{
    if (text.isEmpty() || (width > 0 && text.size() != width))
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

class LayoutWalker
{
public:
    LayoutWalker(const EventFile &file, QList<Diagnostic> &findings)
        : m_file(file), m_lines(file.lines), m_findings(findings)
    {
    }

    EventLayout run(const std::function<void(const EventLayout &)> *part = nullptr)
    {
        EventLayout layout;
        layout.file = &m_file;
        // The top-level executor keeps one set of working values for the whole run.
        Context top;
        int pos = 0;
        while (pos < m_lines.size()) {
            // Comparing sizes tells whether the line was a statement at all; if it was, its own
            // node stands at `before` and those of its blocks behind it.
            const size_t before = m_nodes.size();
            pos = statement(pos, 0, top);
            if (m_nodes.size() == before)
                continue;
            layout.topLevel.push_back(int(before));
            if (part) {
                // The nodes are lent to the callback and then dropped. Emptying m_nodes as well
                // makes the next statement's index start at 0 again, so the indices in topLevel
                // and blocks fit the part they are handed out with.
                layout.nodes = std::move(m_nodes);
                (*part)(layout);
                layout.nodes.clear();
                layout.topLevel.clear();
                m_nodes.clear();
            }
        }
        // When a callback took the parts, nothing is left here and the returned layout has no
        // nodes.
        layout.nodes = std::move(m_nodes);
        return layout;
    }

private:
    // An executor's working values, and for each one the line (1-based) of the
    // statement that last stored it, to say where a carried-over value comes from.
    struct Context
    {
        WorkingValues values;
        // 0 means that no statement has stored the value yet, which cannot be confused with a line
        // because lines count from 1 here.
        std::array<int, SlotCount> setBy{};
        bool nested = false;
    };

    // Takes `pos` as a 0-based index and files the finding under the 1-based line; `column` is
    // already 1-based.
    void report(Rule rule, int pos, int column, const QString &message,
                QList<Diagnostic> notes = {})
    {
        Diagnostic d = makeDiagnostic(rule, m_file.name, pos + 1, column, message);
        d.notes = std::move(notes);
        m_findings += d;
    }

    QString carried(const FieldLayout &field, const Context &ctx, int pos) const
    {
        const QString value = field.number ? workingValueText(field, ctx.values)
                              : ctx.values.text.isEmpty()
                                  ? QCoreApplication::translate("Checker", "an empty text")
                                  : quoted(ctx.values.text);
        const int by = ctx.setBy[size_t(slotIndex(field.slot))];
        if (by == pos + 1)
            return QCoreApplication::translate("Checker", "%1 instead, left by the slot before it")
                .arg(value);
        if (ctx.nested)
            return QCoreApplication::translate(
                       "Checker", "%1 instead: a statement inside a block starts afresh, with "
                                  "0 and empty texts")
                .arg(value);
        if (by == 0)
            return QCoreApplication::translate(
                       "Checker", "%1 instead, as nothing earlier in the event has set it")
                .arg(value);
        return QCoreApplication::translate("Checker", "%1 instead, left by line %2")
            .arg(value)
            .arg(by);
    }

    // Reports a field that is not digits filling its width.
    void checkField(const FieldLayout &f, const QString &prefix, int pos, const Context &ctx,
                    const QString &line)
    {
        const QString name = prefix + QCoreApplication::translate("Statements", f.name);
        const QString columns = columnsText(f.column, f.width);
        if (!f.number) {
            if (!hasField(f, line))
                report(Rule::LineEndsBeforeField, pos, f.column,
                       QCoreApplication::translate(
                           "Checker", "the line ends before the %1 (%2); the game shows %3")
                           .arg(name, columns, carried(f, ctx, pos)));
            return;
        }
        const std::optional<QString> text = fieldText(f, line);
        if (!text || !isDigits(*text, f.width)) {
            const std::optional<qint16> value = text ? decodeNumber(*text) : std::nullopt;
            const QString digits =
                f.width == 0   ? QCoreApplication::translate("Checker", "decimal digits")
                : f.width == 1 ? QCoreApplication::translate("Checker", "a digit")
                               : QCoreApplication::translate("Checker", "%1 digits").arg(f.width);
            if (!text || text->isEmpty())
                report(Rule::LineEndsBeforeField, pos, f.column,
                       QCoreApplication::translate(
                           "Checker", "the line ends before the %1 (%2); the game uses %3")
                           .arg(name, columns, carried(f, ctx, pos)));
            else if (value)
                report(Rule::FieldNotDigitsOfWidth, pos, f.column,
                       QCoreApplication::translate(
                           "Checker", "the %1 %2 (%3) is not %4; the game reads it as %5")
                           .arg(name, quoted(*text), columns, digits)
                           .arg(*value));
            else
                report(Rule::FieldNotANumber, pos, f.column,
                       QCoreApplication::translate(
                           "Checker", "the %1 %2 (%3) is not a number; the game uses %4")
                           .arg(name, quoted(*text), columns, carried(f, ctx, pos)));
        }
    }

    void field(const FieldLayout &f, const QString &prefix, int pos, Context &ctx)
    {
        // checkField sees the working values as they stood before this field, which is what its
        // messages report as the fallback. setBy moves to this line only when decodeField says
        // that it stored something, so a failed field keeps pointing at the older line.
        const QString line = m_lines[pos];
        // The field's text is let go before the field is decoded: a message of
        // a hundred million characters is not to be held twice.
        checkField(f, prefix, pos, ctx, line);
        // Then decodes it as the runner does.
        if (decodeField(f, line, ctx.values))
            ctx.setBy[size_t(slotIndex(f.slot))] = pos + 1;
    }

    void spriteSet(int pos, Context &ctx, StatementNode &node)
    {
        const QString &line = m_lines[pos];
        // Slots past the end of a short line carry the last triple; that is the
        // checker's own finding about J lines, not a field fault.
        Context check = ctx;
        for (int s = 0; s < SpriteSlots; ++s) {
            const FieldLayout character = spriteCharacterField(s);
            if (character.column > line.size())
                break;
            const QString prefix = QCoreApplication::translate("Checker", "slot %1 ").arg(s);
            field(character, prefix, pos, check);
            field(spritePoseField(s), prefix, pos, check);
        }
        walkSpriteSet(line, ctx.values,
                      [&](const SpriteLoad &load) { node.loads.push_back(load); });
        ctx.setBy = check.setBy;
        if (!node.loads.empty()) {
            ctx.setBy[size_t(slotIndex(WorkingSlot::Sum))] = pos + 1;
            ctx.setBy[size_t(slotIndex(WorkingSlot::Text))] = pos + 1;
        }
    }

    // One statement at `pos` and, for F and K, both of its blocks. Returns the line
    // after it.
    int statement(int pos, int depth, Context &ctx)
    {
        const QString &line = m_lines[pos];
        const StatementLayout *layout = statementLayoutOf(line);
        if (!layout)
            return pos + 1;
        if (!withinNestingLimit(depth)) {
            if (!m_reportedNesting)
                report(Rule::BlocksNestedTooDeep, pos, 1,
                       QCoreApplication::translate(
                           "Checker", "blocks nested deeper than %1 levels: the game does not "
                                      "execute this statement")
                           .arg(MaxBlockNesting));
            m_reportedNesting = true;
            return pos + 1;
        }

        const int index = int(m_nodes.size());
        m_nodes.push_back({});
        {
            StatementNode &node = m_nodes.back();
            node.line = pos;
            node.end = pos + 1;
            node.depth = depth;
            node.command = layout->command;
        }

        for (const FieldLayout &f : layout->fields)
            field(f, QString(), pos, ctx);
        WorkingValues &v = ctx.values;
        switch (layout->command) {
        case Command::Character:
            wantCharacter(v);
            break;
        case Command::Choice:
            countAnswers(v);
            ctx.setBy[size_t(slotIndex(WorkingSlot::Number))] = pos + 1;
            break;
        case Command::Message:
            m_nodes[size_t(index)].ownText = hasField(layout->fields.back(), line);
            breakMessageLines(v.text);
            break;
        case Command::SpriteSet:
            spriteSet(pos, ctx, m_nodes[size_t(index)]);
            break;
        default:
            break;
        }
        m_nodes[size_t(index)].values = v;
        if (!layout->opensBlocks)
            return pos + 1;

        int start = pos + 1;
        bool captionsCut = false;
        for (int c = 0; c < layout->captionLines && !captionsCut; ++c) {
            captionsCut = start >= m_lines.size();
            if (captionsCut)
                report(Rule::CaptionsPastEndOfFile, pos, 1,
                       QCoreApplication::translate(
                           "Checker", "the file ends before the %1 caption lines of the choice")
                           .arg(layout->captionLines));
            else
                ++start;
        }

        const qint16 lengths[2] = {v.first, v.second};
        std::array<std::vector<int>, 2> blocks;
        Block first = block(start, lengths[0], depth + 1, blocks[0]);
        Block second = block(first.end, lengths[1], depth + 1, blocks[1]);
        StatementNode &node = m_nodes[size_t(index)];
        node.blocks = std::move(blocks);
        node.end = second.end;
        if (!captionsCut)
            checkBlocks(*layout, index, {start, first}, {first.end, second});
        return second.end;
    }

    struct Block
    {
        int end = 0;
        qint16 length = 0;
        int found = 0; ///< statements found before the end of the file
        bool pastEnd = false;
    };

    // An executed block: `length` statements, each with whatever lines it reads.
    Block block(int start, qint16 length, int depth, std::vector<int> &children)
    {
        // `end` begins at the block's first line and moves on with each statement. A length of 0
        // or less reads nothing and leaves it there.
        Block b{start, length, 0, false};
        for (int i = 0; i < length; ++i) {
            // Running out of lines ends the block early: a length of 3 with two one-line
            // statements left gives found 2 and pastEnd true.
            if (b.end >= m_lines.size()) {
                b.pastEnd = true;
                break;
            }
            // Inside a block each statement starts from fresh working values.
            Context fresh;
            fresh.nested = true;
            const size_t before = m_nodes.size();
            b.end = statement(b.end, depth, fresh);
            // Only the block's direct statements are listed; those nested deeper were already
            // added to their own parent's blocks.
            if (m_nodes.size() > before)
                children.push_back(int(before));
            ++b.found;
        }
        return b;
    }

    QString lineName(int pos) const
    {
        return pos >= m_lines.size()
                   ? QCoreApplication::translate("Checker", "the end of the file")
                   : QCoreApplication::translate("Checker", "line %1").arg(pos + 1);
    }

    // The block that runs reads statements; the block that is skipped passes over
    // as many lines as its length says. The two agree only while every statement
    // of the block is one line long.
    void checkBlocks(const StatementLayout &layout, int index, std::pair<int, Block> one,
                     std::pair<int, Block> two)
    {
        const StatementNode &node = m_nodes[size_t(index)];
        const bool choice = layout.command == Command::Choice;
        const QString what = statementWhat(layout.command);
        const int lengthField = choice ? 0 : 1;
        const auto skipping = [&](int b) {
            if (choice)
                return QCoreApplication::translate("Checker", "with answer %1").arg(b == 0 ? 2 : 1);
            return QCoreApplication::translate("Checker", "when flag %1 is %2")
                .arg(node.values.number)
                .arg(b == 0 ? QCoreApplication::translate("Checker", "set")
                            : QCoreApplication::translate("Checker", "clear"));
        };
        const std::pair<int, Block> blocks[2] = {one, two};
        for (int b = 0; b < 2; ++b) {
            const auto &[start, blk] = blocks[b];
            const int column = layout.fields[size_t(lengthField) + size_t(b)].column;
            if (blk.pastEnd) {
                report(Rule::BlockPastEndOfFile, node.line, column,
                       QCoreApplication::translate(
                           "Checker", "block %1 of %2 runs past the end of the file: its "
                                      "length is %3 but the file ends after %4 of its statements")
                           .arg(b + 1)
                           .arg(what)
                           .arg(blk.length)
                           .arg(blk.found));
                return;
            }
            const int skipped = qMax<int>(blk.length, 0);
            const int span = blk.end - start;
            if (span == skipped)
                continue;
            const int landing = qMin<int>(start + skipped, int(m_lines.size()));
            const int expected = b == 0 ? blk.end : two.second.end;
            QList<Diagnostic> notes;
            for (int child : node.blocks[size_t(b)]) {
                const StatementNode &c = m_nodes[size_t(child)];
                if (c.end - c.line > 1) {
                    notes += makeNote(
                        Rule::BlockLengthMismatch, m_file.name, c.line + 1, 1,
                        QCoreApplication::translate(
                            "Checker", "%1 in block %2 spans %3 lines; a block length counts "
                                       "statements when the block runs, lines when it is skipped")
                            .arg(statementWhat(c.command))
                            .arg(b + 1)
                            .arg(c.end - c.line));
                    break;
                }
            }
            const QString caps = skipping(b);
            report(Rule::BlockLengthMismatch, node.line, column,
                   QCoreApplication::translate(
                       "Checker", "%1 %2 goes on at %3 instead of %4: block %5 spans %6 lines, "
                                  "but skipping it passes over %7")
                       .arg(caps, what, lineName(landing), lineName(expected))
                       .arg(b + 1)
                       .arg(span)
                       .arg(skipped),
                   notes);
        }
    }

    // Held by reference, and the layout keeps a pointer to it, so the file has to outlive both the
    // walker and the layout it returns.
    const EventFile &m_file;
    const EventLines &m_lines;
    QList<Diagnostic> &m_findings;
    std::vector<StatementNode> m_nodes;
    bool m_reportedNesting = false;
};

} // namespace

QString statementWhat(Command command)
{
    return QCoreApplication::translate("Statements", statementLayout(command).description);
}

EventLayout layOutEvent(const EventFile &file, QList<Diagnostic> &findings)
{
    return LayoutWalker(file, findings).run();
}

// The findings about a statement are already in `findings` when `part` is called with it. The
// callback must copy whatever it wants to keep, as the nodes are cleared once it returns.
void layOutEventInParts(const EventFile &file, QList<Diagnostic> &findings,
                        const std::function<void(const EventLayout &part)> &part)
{
    LayoutWalker(file, findings).run(&part);
}

} // namespace Checker
