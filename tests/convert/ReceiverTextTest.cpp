// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// The texts that go into the receiver's files: names, comments and icons made from any UTF-8,
// names unique in a file after they are cut, the warning that counts what changed, and the
// check of a whole receiver file that the GPX tests share.
#include "convert/ReceiverText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ReceiverFileCheck.h"

namespace wayferry {
namespace {

using test::ReceiverFileFaults;

// Names first, then comments, as the two follow different rules: a name is trimmed, limited to 20
// characters and counted when transliterated; a comment keeps its blanks and is limited by the
// room it is given. Rows run on a tally of their own, so that a count can be checked as 0 or 1 for
// one text.
TEST(ReceiverText, NamesAndComments) {
  struct Row {
    const char* what;
    std::string text;
    // The limit is applied before the last trim, so a name can come out shorter than 20:
    // "ABCDEFGHIJKLMNOPQRS TUV" is cut to 19 letters and a blank, and the blank then goes.
    std::string name;  // as AppendReceiverName writes it
    // Flags rather than numbers, since a name counts once however many of its characters change.
    // One name can set both: "Zürich Hauptbahnhof Nord" is transliterated and cut.
    bool transliterated, cut;
    // Counted per character, unlike the two flags: "a,b*c$d\te" gives 4, for the comma, the
    // asterisk, the dollar sign and the tab. Blanks that were in the text already are not counted.
    std::uint64_t blanked;
  };
  // Bytes that are no valid UTF-8 are dropped and the rest of the name is kept; the name then
  // counts as transliterated even if all that is left was ASCII from the start. A blanked comma
  // does not swallow the blank after it, hence the two blanks in "Koln  Dom".
  const Row rows[] = {
      {"ASCII", "Summit", "Summit", false, false, 0},
      {"ASCII of 20", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST", false, false, 0},
      {"ASCII beyond 20", "Trailhead parking north lot", "Trailhead parking no", false, true, 0},
      {"a cut that ends in a blank", "ABCDEFGHIJKLMNOPQRS TUV", "ABCDEFGHIJKLMNOPQRS", false, true,
       0},
      {"blanks around", "  Spring ", "Spring", false, false, 0},
      {"sentence breakers", "a,b*c$d\te", "a b c d e", false, false, 4},
      {"a NUL", std::string("A\0B", 3), "A B", false, false, 1},
      {"accented Latin", "Köln Hauptbahnhof", "Koln Hauptbahnhof", true, false, 0},
      {"accented Latin beyond 20", "Zürich Hauptbahnhof Nord", "Zurich Hauptbahnhof", true, true,
       0},
      {"ligatures", "Ærøskøbing Straße", "AEroskobing Strasse", true, false, 0},
      {"Hebrew", "ירושלים", "yrwslym", true, false, 0},
      {"Hebrew with a hyphen", "תל אביב-יפו", "tl 'byb-ypw", true, false, 0},
      {"Cyrillic", "Москва", "Moskva", true, false, 0},
      {"Cyrillic beyond 20", "Московский государственный университет", "Moskovskij gosudarst", true,
       true, 0},
      {"Greek", "Ελλάδα", "Ellada", true, false, 0},
      {"Han, with a full-width comma", "北京，上海", "bei jing  shang hai", true, false, 1},
      {"a comma beside a transliterated letter", "Köln, Dom", "Koln  Dom", true, false, 1},
      {"an emoji before ASCII", "🙂 Picnic", "Picnic", true, false, 0},
      {"emoji alone", "🙂🙂", "", true, false, 0},
      {"a Latin-1 byte", "Caf\xE9", "Caf", true, false, 0},
      {"a cut sequence at the end", "Z\xD0", "Z", true, false, 0},
      {"an overlong form", "\xC0\xAFx", "x", true, false, 0},
      {"a surrogate", "\xED\xA0\x80y", "y", true, false, 0},
      {"a replacement character",
       "A\xEF\xBF\xBD"
       "B",
       "AB", true, false, 0},
      {"empty", "", "", false, false, 0},
  };
  for (const Row& row : rows) {
    ReceiverTextTally tally;
    // The name is appended to a sentence already begun, so what stands before it must survive,
    // even where the name itself comes out empty, as for emoji alone.
    std::string name = "prefix,";
    AppendReceiverName(name, row.text, tally);
    EXPECT_EQ(name, "prefix," + row.name) << row.what;
    EXPECT_EQ(tally.namesTransliterated, row.transliterated ? 1u : 0u) << row.what;
    EXPECT_EQ(tally.namesCut, row.cut ? 1u : 0u) << row.what;
    EXPECT_EQ(tally.charactersBlanked, row.blanked) << row.what;
    // The counts are unsigned, so a sum of 0 shows that none of the three was touched. With no
    // length given, a cut at 20 must not be taken for a cut to fit the sentence.
    EXPECT_EQ(tally.namesCutToFit + tally.commentsCut + tally.iconsUnknown, 0u) << row.what;
  }
  // A name cut shorter to fit the rest of its sentence, from beyond 20 characters or within.
  for (const std::string_view text : {"Market to the Mount of Olives", "Market to the Mount"}) {
    ReceiverTextTally tally;
    std::string name;
    // With 17 as the length, both texts (29 and 19 characters) end at "Mou". The first is beyond
    // 20 as well, yet counts only as cut to fit, so that the warning does not report one name
    // twice.
    AppendReceiverName(name, text, tally, 17);
    EXPECT_EQ(name, "Market to the Mou") << text;
    EXPECT_EQ(tally.namesCutToFit, 1u) << text;
    EXPECT_EQ(tally.namesCut, 0u) << text;
  }

  // Comments are cut at the room their sentence has left, after transliteration, so never
  // inside a character; only names are trimmed.
  struct CommentRow {
    const char* what;
    std::string text;
    // Counted in characters of the result, not of the text: "北京" is two characters but becomes
    // "bei jing", of which a room of 5 keeps "bei j".
    std::size_t room;
    std::string comment;
    // Set only when there was more to write than the room held. An empty comment with no room is
    // not cut, and neither is "ab\xC3", which loses just its broken last byte.
    bool cut;
  };
  const CommentRow comments[] = {
      {"within its room", "Water, all year", 40, "Water  all year", false},
      {"exactly its room", "Shelter", 7, "Shelter", false},
      {"beyond its room", "Shelter with water", 7, "Shelter", true},
      {"blanks kept", " Shelter ", 9, " Shelter ", false},
      {"accented, cut after transliteration", "Café au lait", 4, "Cafe", true},
      {"Cyrillic", "Москва", 3, "Mos", true},
      {"Hebrew", "ירושלים", 20, "yrwslym", false},
      {"a transliteration longer than its text", "北京", 5, "bei j", true},
      {"no room", "x", 0, "", true},
      {"empty, no room", "", 0, "", false},
      {"a comment of 300 characters", std::string(300, 'c'), 46, std::string(46, 'c'), true},
      {"a cut sequence", "ab\xC3", 10, "ab", false},
  };
  for (const CommentRow& row : comments) {
    ReceiverTextTally tally;
    std::string comment;
    AppendReceiverComment(comment, row.text, row.room, tally);
    EXPECT_EQ(comment, row.comment) << row.what;
    EXPECT_EQ(tally.commentsCut, row.cut ? 1u : 0u) << row.what;
    // Comments share the transliteration but not its count: "Café au lait" becomes "Cafe" and the
    // name counts stay at 0.
    EXPECT_EQ(tally.namesTransliterated + tally.namesCut, 0u) << row.what;
  }
}

TEST(ReceiverText, OnlyPlainAsciiSkipsTheWork) {
  // The last text holds the punctuation of printable ASCII without the comma, asterisk and dollar
  // sign. It begins with a blank, so a plain field may still need the trimming that names get.
  for (const std::string_view plain : {"", "Summit 2", " !\"#%&'()+-./09:;<=>?@AZ[\\]^_`az{|}~"}) {
    EXPECT_TRUE(IsPlainField(plain)) << plain;
  }
  // The comma, asterisk and dollar sign have a meaning in a sentence, and 0x7F is ASCII but not
  // printable. Bytes from 0x80 up are refused whether they form a character, as in "Köln", or
  // stand alone.
  for (const std::string_view other : {"a,b", "a*", "$", "\t", "\x7F", "Köln", "\x80", "\xFF"}) {
    EXPECT_FALSE(IsPlainField(other)) << other;
  }
}

// A symbol is either a code, which must match exactly, or an icon's name, for which case, blanks
// and punctuation do not matter: "RV Service" and "rv-service" both give af. Names match as a
// whole, so "Campingplatz" is not taken for "Camping".
TEST(ReceiverText, IconsOfSymbols) {
  struct Row {
    std::string_view symbol, code;
    // Tells the fallback from a real a. "Crossed Box", "a" and an empty symbol give a without a
    // count, while "Geocache" gives the same code and is counted.
    bool unknown;
  };
  const Row rows[] = {
      {"a", "a", false},
      {"z", "z", false},
      {"aa", "aa", false},
      {"ap", "ap", false},
      {"aq", "a", true},  // past the last code
      {"A", "a", true},   // codes are lower case
      {"Camping", "j", false},
      {"CAMPING", "j", false},
      {" camping ", "j", false},
      {"Restaurant", "ac", false},
      {"Airport", "e", false},
      {"ATM", "g", false},
      {"atm", "g", false},
      {"RV Service", "af", false},
      {"rv-service", "af", false},
      {"Hunting/Fishing", "s", false},
      {"Hunting and Fishing", "s", false},
      {"Sightseeing", "ah", false},
      {"Sight Seeing", "ah", false},
      {"Tourist Info", "al", false},
      {"Tourist Information", "al", false},
      {"Crossed Box", "a", false},  // the default by its name
      {"Box", "b", false},
      {"Park", "aa", false},
      {"Zoo", "ap", false},
      {"Flag, Blue", "a", true},
      {"Geocache", "a", true},
      {"Campingplatz", "a", true},
      {"Café", "a", true},
      {"", "a", false},  // no <sym>: the default, silently
  };
  ReceiverTextTally total;
  std::uint64_t unknown = 0;
  for (const Row& row : rows) {
    ReceiverTextTally tally;
    EXPECT_EQ(ReceiverIconCode(row.symbol, tally), row.code) << row.symbol;
    EXPECT_EQ(tally.iconsUnknown, row.unknown ? 1u : 0u) << row.symbol;
    // Adding each row's tally also checks the += of tallies: the total must equal the number of
    // rows marked unknown.
    total += tally;
    unknown += row.unknown;
  }
  EXPECT_EQ(total.iconsUnknown, unknown);

  // The codes run a to z, then aa to ap; each icon's own name gives its code.
  std::vector<std::string> codes;
  for (char c = 'a'; c <= 'z'; ++c) codes.emplace_back(1, c);
  for (char c = 'a'; c <= 'p'; ++c) codes.push_back(std::string("a") + c);
  // 26 codes of one letter and 16 of two make 42. This must stop the test on a mismatch, because
  // the loop below indexes both lists by the same number.
  ASSERT_EQ(codes.size(), kReceiverIcons.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(kReceiverIcons[i].code, codes[i]);
    ReceiverTextTally tally;
    // Going from each name back to its code also shows that no two names look alike once case and
    // punctuation are ignored, since one of the two would then get the other's code.
    EXPECT_EQ(ReceiverIconCode(kReceiverIcons[i].name, tally), codes[i]) << kReceiverIcons[i].name;
    EXPECT_EQ(tally.iconsUnknown, 0u);
  }
}

// All rows go through one ReceiverNames, so each expected name depends on the rows before it. A
// row added or moved changes the suffixes and numbers of later ones.
TEST(ReceiverText, NamesUniqueInAFileAfterTheyAreCut) {
  struct Row {
    const char* what;
    // The signature stands for the waypoint's other fields. The same wanted name with the same
    // signature gets the name given before; if either differs, a new name is made. Waypoints
    // without a name are never merged: N1 twice gives WPT001 and WPT002.
    std::string wanted, signature;
    std::string name;
    // A made name replaces a text that left nothing, a suffixed one keeps the text and adds a
    // number. WPT004 is made but not suffixed, although it had to step over the taken WPT003.
    bool isNew, made, suffixed;
  };
  const Row rows[] = {
      {"cut to 20", "Trailhead parking north lot", "P1", "Trailhead parking no", true, false,
       false},
      {"the same waypoint again", "Trailhead parking north lot", "P1", "Trailhead parking no",
       false, false, false},
      {"equal only once cut", "Trailhead parking north gate", "P2", "Trailhead parking-2", true,
       false, true},
      {"that one again", "Trailhead parking north gate", "P2", "Trailhead parking-2", false, false,
       false},
      {"a third", "Trailhead parking nowhere", "P3", "Trailhead parking-3", true, false, true},
      {"another name, equal once cut, the same fields", "Trailhead parking north", "P1",
       "Trailhead parking-4", true, false, true},
      {"a name that is a suffixed one", "Trailhead parking-2", "P4", "Trailhead parking--2", true,
       false, true},
      {"a suffix already taken", "Lake-2", "L1", "Lake-2", true, false, false},
      {"", "Lake", "L2", "Lake", true, false, false},
      {"skips the taken suffix", "Lake", "L3", "Lake-3", true, false, true},
      {"the same in another script", "Köln", "K1", "Koln", true, false, false},
      {"", "Koln", "K2", "Koln-2", true, false, true},
      {"no name", "", "N1", "WPT001", true, true, false},
      {"no name, the same fields", "", "N1", "WPT002", true, true, false},
      {"a name taken by a real one", "WPT003", "N2", "WPT003", true, false, false},
      {"no name: the next free", "", "N3", "WPT004", true, true, false},
      {"nothing left by transliteration", "🙂", "E1", "Moskva walk 17", true, true, false},
      {"nothing but blanks", " , ", "E2", "Moskva walk 18", true, true, false},
  };
  // The stem becomes "Moskva walk" and names the waypoints whose text leaves nothing, with a
  // number that matches the row's place, repeats included: the emoji is the 17th call. An empty
  // name gets the WPT form instead, with its own numbering.
  ReceiverNames names(ReceiverFileStem("/trips/Москва walk.gpx"));
  ReceiverTextTally tally;
  for (const Row& row : rows) {
    const auto assigned = names.Assign(row.wanted, row.signature, tally);
    EXPECT_EQ(assigned.name, row.name) << row.what << " " << row.wanted;
    EXPECT_EQ(assigned.isNew, row.isNew) << row.what << " " << row.wanted;
    EXPECT_EQ(assigned.made, row.made) << row.what << " " << row.wanted;
    EXPECT_EQ(assigned.suffixed, row.suffixed) << row.what << " " << row.wanted;
    EXPECT_LE(assigned.name.size(), kReceiverNameLength) << row.what;
  }
  // Counted once per name written: four cut (the repeats are not), Köln and the emoji
  // transliterated, the comma blanked.
  EXPECT_EQ(tally.namesCut, 4u);
  // Shortening a name to make room for its suffix is not counted as a cut: "Trailhead parking-2"
  // has 19 characters, loses its last one to become "Trailhead parking--2", and adds nothing to
  // the four above.
  EXPECT_EQ(tally.namesTransliterated, 2u);
  EXPECT_EQ(tally.charactersBlanked, 1u);

  // Suffixes of two digits take more of the name; every name stays unique and within 20.
  ReceiverNames many("trip");
  std::vector<std::string> written;
  // The same wanted name with a new signature each time, so each call needs another suffix: call i
  // gets i + 1, from -2 for i = 1 to -12 for i = 11.
  for (int i = 0; i < 12; ++i) {
    written.emplace_back(
        many.Assign("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "P" + std::to_string(i), tally).name);
  }
  EXPECT_EQ(written[0], "ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(written[1], "ABCDEFGHIJKLMNOPQR-2");
  EXPECT_EQ(written[8], "ABCDEFGHIJKLMNOPQR-9");
  // "-10" takes three characters, which leaves 17 letters, one fewer than beside "-9".
  EXPECT_EQ(written[9], "ABCDEFGHIJKLMNOPQ-10");
  EXPECT_EQ(written[11], "ABCDEFGHIJKLMNOPQ-12");
  // The fifth again, after all of them.
  EXPECT_EQ(many.Assign("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "P4", tally).name, written[4]);

  // A file whose name leaves nothing: the receiver's kind of name.
  ReceiverNames unnamed(ReceiverFileStem("🙂.gpx"));
  EXPECT_EQ(unnamed.Assign("🙂", "E1", tally).name, "WPT001");
}

// A stem loses its folder and its last extension only, and is then cleaned like a name. A dot at
// the very start begins no extension, and a dot in a folder's name does not count.
TEST(ReceiverText, FileStemsAndMadeNames) {
  EXPECT_EQ(ReceiverFileStem("/trips/Москва.gpx"), "Moskva");
  EXPECT_EQ(ReceiverFileStem("walk.tar.gz"), "walk.tar");
  EXPECT_EQ(ReceiverFileStem("a,b.gpx"), "a b");
  EXPECT_EQ(ReceiverFileStem(".hidden"), ".hidden");
  EXPECT_EQ(ReceiverFileStem("dir.d/walk"), "walk");
  EXPECT_EQ(ReceiverFileStem("🙂 .gpx"), "");
  EXPECT_EQ(MadeReceiverName("Moskva", 12), "Moskva 12");
  EXPECT_EQ(MadeReceiverName("Jerusalem day walk north", 7), "Jerusalem day walk 7");
  // The stem gives way to the number: 15 letters, a blank and four digits make 20.
  EXPECT_EQ(MadeReceiverName("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 1234), "ABCDEFGHIJKLMNO 1234");
  // Without a stem there is no made name, not even the bare number, so a caller has to be ready
  // for an empty result.
  EXPECT_EQ(MadeReceiverName("", 3), "");
  // Within a shorter length: the number first.
  EXPECT_EQ(MadeReceiverName("Jerusalem day walk north", 7, 17), "Jerusalem day w 7");
  EXPECT_EQ(MadeReceiverName("walk", 1234, 6), "w 1234");
  // One character fewer leaves the stem no place, so the blank goes too. Below the number's own
  // length its last digits are lost, and made names are then no longer sure to differ.
  EXPECT_EQ(MadeReceiverName("walk", 1234, 5), "1234");
  EXPECT_EQ(MadeReceiverName("walk", 1234, 3), "123");
}

// Parts with a count of 0 are left out, and the word "names" stands only in the first part about
// names: "3 names cut" alone, but "12 names transliterated, 3 cut". The rows use designated
// initializers, which must follow the order in which the tally declares its fields.
TEST(ReceiverText, OneWarningOfWhatChanged) {
  struct Row {
    ReceiverTextTally tally;
    std::string warning;
  };
  const Row rows[] = {
      {{}, ""},
      {{.namesTransliterated = 12, .namesCut = 3, .commentsCut = 2, .iconsUnknown = 5},
       "12 names transliterated, 3 cut to 20 characters, 2 comments cut to fit a sentence, 5 "
       "icons unknown to the receiver set to a"},
      {{.namesTransliterated = 1, .namesCut = 1, .commentsCut = 1, .iconsUnknown = 1},
       "1 name transliterated, 1 cut to 20 characters, 1 comment cut to fit a sentence, 1 icon "
       "unknown to the receiver set to a"},
      {{.namesCut = 3}, "3 names cut to 20 characters"},
      {{.namesCut = 1, .iconsUnknown = 2},
       "1 name cut to 20 characters, 2 icons unknown to the receiver set to a"},
      {{.namesTransliterated = 2, .namesCut = 3, .namesCutToFit = 1},
       "2 names transliterated, 3 cut to 20 characters, 1 cut to fit a sentence"},
      {{.namesCutToFit = 2, .commentsCut = 1},
       "2 names cut to fit a sentence, 1 comment cut to fit a sentence"},
      {{.commentsCut = 4}, "4 comments cut to fit a sentence"},
      {{.charactersBlanked = 7}, ""},  // said in a note of its own
  };
  for (const Row& row : rows) EXPECT_EQ(ReceiverTextWarning(row.tally), row.warning);
}

// Checks the checker itself, since a fault it missed would let other tests pass on a bad file.
// Apart from the UTF-8 name, which also has a false checksum, each bad row breaks one rule and
// must give exactly one fault.
TEST(ReceiverFileCheck, PassesASoundFileAndNamesEachFault) {
  const std::string sound =
      "$PMGNWPL,3203.456,N,03512.345,E,0000,M,K0000,,a*2D\r\n"
      "$PMGNRTE,2,1,c,1,Route 1 12/15/26,K0000,a,K0001,a*40\r\n"
      "$PMGNCMD,END*3D\r\n";
  EXPECT_EQ(ReceiverFileFaults(sound), std::vector<std::string>{});
  EXPECT_EQ(ReceiverFileFaults(""), std::vector<std::string>{});

  // A sentence of exactly 82 bytes with CR LF, and one of 83.
  const auto sentence = [](std::size_t bytes) {
    std::string text = "$PMGNWPL,";
    // The 5 are the asterisk, two checksum digits, CR and LF. For 82 bytes that makes 82 - 9 - 5 =
    // 68 letters. A length below 14 would wrap around, as the sizes are unsigned.
    text.append(bytes - text.size() - 5, 'N');
    unsigned sum = 0;
    // The checksum covers what lies between the dollar sign and the asterisk, so the loop starts
    // at 1. An XOR of bytes stays within 0xFF and fits two digits.
    for (std::size_t i = 1; i < text.size(); ++i) sum ^= static_cast<unsigned char>(text[i]);
    char checksum[4];
    std::snprintf(checksum, sizeof checksum, "*%02X", sum);
    return text + checksum + "\r\n";
  };
  // Makes sure that the helper builds the length asked for, without which the rows at the limit
  // would prove nothing.
  ASSERT_EQ(sentence(82).size(), 82u);
  EXPECT_EQ(ReceiverFileFaults(sentence(82)), std::vector<std::string>{});

  struct Row {
    const char* what;
    std::string bytes;
    // The whole list is compared, in order. Lines and byte places count from 1: in the UTF-8 row
    // 15 bytes and the K come before 0xC3 at 17, and only the first bad byte of a line is named.
    std::vector<std::string> faults;
  };
  const Row rows[] = {
      {"83 bytes", sentence(83), {"line 1: 83 bytes with CR LF, more than 82"}},
      {"a UTF-8 name",
       "$PMGNWPL,,,,,,,Köln,,a*1F\r\n",
       {"line 1: byte 0xC3 at 17 is not printable ASCII", "line 1: checksum 1F, not 2E"}},
      {"a tab", "$PMGNCMD,\tEND*34\r\n", {"line 1: byte 0x09 at 10 is not printable ASCII"}},
      {"a false checksum", "$PMGNCMD,END*3E\r\n", {"line 1: checksum 3E, not 3D"}},
      {"a lower-case checksum", "$PMGNCMD,END*3d\r\n", {"line 1: checksum 3d, not 3D"}},
      {"LF alone", "$PMGNCMD,END*3D\n", {"line 1: not ended by CR LF"}},
      {"no line end", "$PMGNCMD,END*3D", {"line 1: not ended by CR LF"}},
      {"no $",
       "$PMGNCMD,END*3D\r\nPMGNCMD,END*3D\r\n",
       {"line 2: not \"$\", the fields, \"*\" and two checksum digits"}},
      {"no checksum",
       "$PMGNCMD,END\r\n",
       {"line 1: not \"$\", the fields, \"*\" and two checksum digits"}},
      {"an empty line", "\r\n", {"line 1: not \"$\", the fields, \"*\" and two checksum digits"}},
  };
  for (const Row& row : rows) EXPECT_EQ(ReceiverFileFaults(row.bytes), row.faults) << row.what;
}

}  // namespace
}  // namespace wayferry
