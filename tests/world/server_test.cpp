// The world server over loopback, driven by scripted clients built from the shared protocol code.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/net/src/netplaymsg.h"
#include "tests/world/world_harness.h"

namespace {

using worldtest::Pump;
using worldtest::Settle;
using worldtest::WorldClient;
using worldtest::WorldFolder;
using worldtest::WorldServer;

// Pixels per square: a position on the wire is the square index times kPx plus half a square,
// which is the square's centre, so square 2 gives 2 * 64 + 32 = 160.
constexpr int32_t kPx = 64;

// Registers `name` and waits for the answer; the login result.
int32_t Register(WorldClient& c, const std::string& name, const std::string& password = "geheim1") {
  c.Register(name, password);
  // Pumps until a LOGINOK or LOGINFAILED has arrived; if Pump gives up first, the 0 from
  // LoginResult is returned and the callers' checks fail on it.
  Pump({&c}, [&] { return c.LoginResult() != 0; });
  return c.LoginResult();
}

// Logs into an existing account; the default version 1 meets min_version=1 in WorldFolder's
// world.ini, and a caller passes 0 to be refused for the version.
int32_t Login(WorldClient& c, const std::string& name, const std::string& password = "geheim1", int16_t version = 1) {
  c.Login(name, password, version);
  Pump({&c}, [&] { return c.LoginResult() != 0; });
  return c.LoginResult();
}

// Sends a chat line as the client writes it: "name: line", or "Privat von name: line" to `partner`.
void Say(WorldClient& c, const std::string& name, const std::string& line, uint32_t partner = 0) {
  ZBXM_CHAT m{};
  // The sender's name is part of the text itself; the last step of the chat test shows that a line
  // whose name is not the sender's is dropped.
  std::snprintf(m.text, sizeof m.text, "%s%s: %s", partner ? "Privat von " : "", name.c_str(), line.c_str());
  m.sender = static_cast<int32_t>(c.id);
  m.partner = static_cast<int32_t>(partner);
  m.privateFlag = partner ? 1 : 0;
  c.Send(m);
}

// Aims the move at the centre of square (x, y), so (6, 2) is sent as (416, 160); the two zero
// fields are sent as they stand.
void MoveTo(WorldClient& c, int32_t x, int32_t y) {
  c.Send(ZBXM_MOVE{static_cast<int32_t>(c.id), 0, 0, x * kPx + 32, y * kPx + 32});
}

// Counts every message with this number that the client has received so far, not only new ones.
template <class T>
size_t Count(const WorldClient& c, int32_t number) {
  return c.Received<T>(number).size();
}

// Own ENTERLAYER messages (the layers the client was put on).
std::vector<ZBXM_ENTERLAYER> OwnEntries(const WorldClient& c) {
  std::vector<ZBXM_ENTERLAYER> own;
  for (const auto& e : c.Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER)) {
    // Entries for other figures are skipped, so the size counts how often this client itself was
    // placed: 1 after login, and one more for each re-send.
    if (e.id == static_cast<int32_t>(c.id)) own.push_back(e);
  }
  return own;
}

// Registers Anna, checks what the layer sends her, and restarts the server on the same folder to
// check that the account, the last square and the hashed password were kept.
TEST(WorldServer, RegistrationSurvivesARestartAndLoginChecksThePassword) {
  WorldFolder folder;
  {
    WorldServer server(folder);
    ASSERT_TRUE(server.ready);
    WorldClient anna(server.port);
    ASSERT_NE(anna.id, 0u);
    EXPECT_EQ(Register(anna, "Anna"), static_cast<int32_t>(anna.id));
    EXPECT_STREQ(anna.Received<ZBXM_LOGINOK>(ZBXMSG_LOGINOK).at(0).greeting, "Hallo Welt");
    // Layer 0 spawns two items (types 0 and 11 in WorldFolder); waiting for both makes sure the
    // whole layer has arrived before the entries and signs are read.
    Pump({&anna}, [&] { return Count<ZBXM_NEWITEM>(anna, ZBXMSG_NEWITEM) == 2; });
    const auto own = OwnEntries(anna);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].layer, 0);
    // The start square is (2, 2), which gives 2 * 64 + 32 = 160.
    EXPECT_EQ(own[0].x, 2 * kPx + 32);
    EXPECT_STREQ(own[0].name, "Anna");
    // Body 3 is the value WorldClient::Register sends.
    EXPECT_EQ(own[0].body, 3);
    // Sign 7 is the one WorldFolder puts on layer 0.
    EXPECT_EQ(anna.Received<ZBXM_SIGN>(ZBXMSG_SIGN).at(0).signId, 7);
    MoveTo(anna, 6, 2);
    // A user's messages are handled in order: once the line comes back, the move was handled.
    Say(anna, "Anna", "weiter");
    ASSERT_TRUE(Pump({&anna}, [&] { return anna.HasLine("Anna: weiter"); }));
  }
  // Leaving the block above destroys that server and Anna's client; the new server opens the same
  // folder and so the same account store.
  WorldServer again(folder);
  ASSERT_TRUE(again.ready);
  // The lookup with "anna" finds the account, and the name comes back as it was registered.
  EXPECT_EQ(again.Account("anna").name, "Anna");
  EXPECT_EQ(again.Account("Anna").lastX, 6);  // the square of the last move was saved at the removal
  // rfind with position 0 is a prefix test: the stored hash starts with the argon2id marker.
  EXPECT_EQ(again.Account("Anna").passwordHash.rfind("$argon2id$", 0), 0u);
  WorldClient wrong(again.port);
  // A wrong password gets the same reason as a name that does not exist, so a client cannot tell
  // the two cases apart.
  EXPECT_EQ(Login(wrong, "Anna", "falsch"), -1 - ZBX_LOGIN_NOTFOUND);
  WorldClient nobody(again.port);
  EXPECT_EQ(Login(nobody, "Niemand"), -1 - ZBX_LOGIN_NOTFOUND);
  WorldClient anna(again.port);
  // The name is matched whatever its case.
  EXPECT_EQ(Login(anna, "aNNa"), static_cast<int32_t>(anna.id));
  ASSERT_TRUE(Pump({&anna}, [&] { return !OwnEntries(anna).empty(); }));
  // She is placed on the square saved at her removal: 6 * 64 + 32 = 416.
  EXPECT_EQ(OwnEntries(anna)[0].x, 6 * kPx + 32);
}

// Each refusal uses a fresh connection, because LoginResult reads only that client's own answers.
TEST(WorldServer, RefusesLoginsWithEachReason) {
  WorldFolder folder;
  WorldServer server(folder);
  ASSERT_TRUE(server.ready);
  WorldClient anna(server.port);
  ASSERT_GT(Register(anna, "Anna"), 0);
  WorldClient second(server.port);
  // Anna is still online under this name, written here in lower case.
  EXPECT_EQ(Login(second, "anna"), -1 - ZBX_LOGIN_ALREADYON);
  WorldClient taken(server.port);
  EXPECT_EQ(Register(taken, "ANNA"), -1 - ZBX_LOGIN_NAMETAKEN);
  WorldClient old(server.port);
  // Version 0 is below min_version=1.
  EXPECT_EQ(Login(old, "Anna", "geheim1", 0), -1 - ZBX_LOGIN_VERSION);
  WorldClient badName(server.port);
  // The name contains a space, and the account is not created.
  EXPECT_EQ(Register(badName, "Anna Lena"), -1 - ZBX_LOGIN_NOTCREATED);

  // The refused clients above do not count as users: Anna, Bob and Carl fill max_users=3, and only
  // then is Dora refused.
  WorldClient bob(server.port);
  ASSERT_GT(Register(bob, "Bob"), 0);
  WorldClient carl(server.port);
  ASSERT_GT(Register(carl, "Carl"), 0);
  WorldClient dora(server.port);
  EXPECT_EQ(Register(dora, "Dora"), -1 - ZBX_LOGIN_FULL);  // max_users=3

  server.Block("Bob");  // while Bob is online: his logout must not undo it
  // Dropping Bob's connection removes him. Anna's LEAVELAYER shows that the removal was handled
  // before he tries again; removal can take a while, hence the 10 s limit.
  bob.client.flow.Remove();
  ASSERT_TRUE(Pump({&anna}, [&] { return Count<ZBXM_LEAVELAYER>(anna, ZBXMSG_LEAVELAYER) >= 1; }, 10000));
  WorldClient bobAgain(server.port);
  EXPECT_EQ(Login(bobAgain, "Bob"), -1 - ZBX_LOGIN_BLOCKED);
}

TEST(WorldServer, TwoUsersSeeEachOtherWalkAndChatPubliclyAndPrivately) {
  WorldFolder folder;
  WorldServer server(folder);
  WorldClient anna(server.port), bob(server.port), carl(server.port);
  ASSERT_GT(Register(anna, "Anna"), 0);
  ASSERT_GT(Register(bob, "Bob"), 0);
  ASSERT_GT(Register(carl, "Carl"), 0);
  // Every client has to be pumped, or its incoming messages are not read.
  std::vector<WorldClient*> all = {&anna, &bob, &carl};
  // Anna sees Bob enter; Bob is told about Anna, who was already there.
  ASSERT_TRUE(Pump(all, [&] {
    const auto seen = anna.Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER);
    const auto told = bob.Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER);
    return std::any_of(seen.begin(), seen.end(), [&](auto& e) { return e.id == static_cast<int32_t>(bob.id); }) &&
           std::any_of(told.begin(), told.end(), [&](auto& e) { return e.id == static_cast<int32_t>(anna.id); });
  }));
  MoveTo(anna, 3, 4);
  // Square (3, 3) is one of the blocked squares of layer 0.
  MoveTo(anna, 3, 3);  // blocked: not relayed
  // The wait stops at the first move, and the Settle that follows gives a second move the time to
  // arrive, so the size check below proves that none did.
  ASSERT_TRUE(Pump(all, [&] { return Count<ZBXM_MOVE>(bob, ZBXMSG_MOVE) == 1; }));
  Settle(all);
  const auto moves = bob.Received<ZBXM_MOVE>(ZBXMSG_MOVE);
  ASSERT_EQ(moves.size(), 1u);
  // 3 * 64 + 32 = 224, the centre of square 3.
  EXPECT_EQ(moves[0].destX, 3 * kPx + 32);
  EXPECT_EQ(Count<ZBXM_MOVE>(anna, ZBXMSG_MOVE), 0u);  // not echoed to the walker

  Say(anna, "Anna", "Hallo zusammen");
  // A private line to Bob: the text gets the "Privat von " prefix and the private flag is set.
  Say(anna, "Anna", "Nur f\xFCr Dich", bob.id);
  ASSERT_TRUE(Pump(all, [&] { return bob.HasLine("Privat von Anna: Nur f\xFCr Dich") && carl.HasLine("Anna: Hallo zusammen"); }));
  Settle(all);
  // A public line reaches everyone on the layer, the sender included.
  EXPECT_TRUE(bob.HasLine("Anna: Hallo zusammen"));
  EXPECT_TRUE(anna.HasLine("Anna: Hallo zusammen"));
  // A private line is echoed to its sender as well as to the partner, and to nobody else.
  EXPECT_TRUE(anna.HasLine("Privat von Anna: Nur f\xFCr Dich"));
  EXPECT_FALSE(carl.HasLine("Privat von Anna: Nur f\xFCr Dich"));

  // A line under another name is dropped.
  Say(carl, "Anna", "Ich bin Anna");
  // Settle, not Pump, because the check is that nothing arrives.
  Settle(all);
  EXPECT_FALSE(bob.HasLine("Anna: Ich bin Anna"));
}

// Anna and Bob both ask for the same item; the server grants one request and refuses the other.
TEST(WorldServer, AnItemTakenByTwoAtOnceGoesToExactlyOne) {
  WorldFolder folder;
  WorldServer server(folder);
  WorldClient anna(server.port), bob(server.port);
  ASSERT_GT(Register(anna, "Anna"), 0);
  ASSERT_GT(Register(bob, "Bob"), 0);
  ASSERT_TRUE(Pump({&anna, &bob}, [&] { return Count<ZBXM_NEWITEM>(bob, ZBXMSG_NEWITEM) == 2; }));
  const auto items = bob.Received<ZBXM_NEWITEM>(ZBXMSG_NEWITEM);
  // The item of type 0; the other item spawned on layer 0 has type 11.
  const int32_t apple = items[0].type == 0 ? items[0].item : items[1].item;
  anna.Send(ZBXM_ITEMTAKEN{apple});
  // Both requests are sent before any pumping, so they reach the server close together.
  bob.Send(ZBXM_ITEMTAKEN{apple});
  ASSERT_TRUE(Pump({&anna, &bob}, [&] {
    return Count<ZBXM_TAKEOK>(anna, ZBXMSG_TAKEOK) + Count<ZBXM_TAKEOK>(bob, ZBXMSG_TAKEOK) == 1 &&
           Count<ZBXM_NOTTAKEN>(anna, ZBXMSG_NOTTAKEN) + Count<ZBXM_NOTTAKEN>(bob, ZBXMSG_NOTTAKEN) == 1;
  }));
  Settle({&anna, &bob});
  EXPECT_EQ(Count<ZBXM_TAKEOK>(anna, ZBXMSG_TAKEOK) + Count<ZBXM_TAKEOK>(bob, ZBXMSG_TAKEOK), 1u);
  const bool annaGotIt = Count<ZBXM_TAKEOK>(anna, ZBXMSG_TAKEOK) == 1;
  // heldItem holds the type of the item held (0 here) and -1 when there is none.
  EXPECT_EQ(server.Account(annaGotIt ? "Anna" : "Bob").heldItem, 0);
  EXPECT_EQ(server.Account(annaGotIt ? "Bob" : "Anna").heldItem, -1);
  // Exactly one ITEMREMOVED reaches Anna, whoever won.
  const auto removed = anna.Received<ZBXM_ITEMREMOVED>(ZBXMSG_ITEMREMOVED);
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(removed[0].subject, apple);
}

// Walks an item through taking, giving, accepting, using and a discard that is refused.
TEST(WorldServer, GiveAcceptUseAndDiscard) {
  WorldFolder folder;
  WorldServer server(folder);
  WorldClient anna(server.port), bob(server.port);
  ASSERT_GT(Register(anna, "Anna"), 0);
  ASSERT_GT(Register(bob, "Bob"), 0);
  ASSERT_TRUE(Pump({&anna, &bob}, [&] { return Count<ZBXM_NEWITEM>(anna, ZBXMSG_NEWITEM) == 2; }));
  const auto items = anna.Received<ZBXM_NEWITEM>(ZBXMSG_NEWITEM);
  // The item of type 11.
  const int32_t heart = items[0].type == 11 ? items[0].item : items[1].item;
  anna.Send(ZBXM_ITEMTAKEN{heart});
  ASSERT_TRUE(Pump({&anna}, [&] { return Count<ZBXM_TAKEOK>(anna, ZBXMSG_TAKEOK) == 1; }));

  // The fields are the item type, the giver and the receiver.
  anna.Send(ZBXM_GIVEITEM{11, static_cast<int32_t>(anna.id), static_cast<int32_t>(bob.id)});
  ASSERT_TRUE(Pump({&anna, &bob}, [&] { return Count<ZBXM_GIVEITEM>(bob, ZBXMSG_GIVEITEM) == 1; }));
  // Anna's item is taken from her at the offer, before Bob has accepted.
  EXPECT_EQ(server.Account("Anna").heldItem, -1);
  bob.Send(ZBXM_ACCEPTITEM{static_cast<int32_t>(bob.id), 11});
  Settle({&anna, &bob});
  EXPECT_EQ(server.Account("Bob").heldItem, 11);
  bob.Send(ZBXM_ACCEPTITEM{static_cast<int32_t>(bob.id), 11});  // nothing offered any more: dropped
  Settle({&bob});
  // The heart is used on the selected figure: effect kind 3 goes to that figure alone.
  bob.Send(ZBXM_USEITEM{static_cast<int32_t>(anna.id), 11});
  ASSERT_TRUE(Pump({&anna, &bob}, [&] { return Count<ZBXM_EFFECT>(anna, ZBXMSG_EFFECT) == 1; }));
  Settle({&anna, &bob});
  // Effect kind 3 is the only kind the heart sends here.
  EXPECT_EQ(anna.Received<ZBXM_EFFECT>(ZBXMSG_EFFECT)[0].kind, 3);
  EXPECT_EQ(Count<ZBXM_EFFECT>(bob, ZBXMSG_EFFECT), 0u);
  // Using the item uses it up.
  EXPECT_EQ(server.Account("Bob").heldItem, -1);

  // Discarding needs a held item of that type.
  bob.Send(ZBXM_ITEMREMOVED{static_cast<int32_t>(bob.id), 11});
  Settle({&bob});
  // The count of 2 is the second ACCEPTITEM with nothing offered plus this discard with nothing
  // held.
  server.Run([&](WORLD_CORE& core) { EXPECT_EQ(core.Sessions().at(bob.id).badMessages, 2); });
}

// Only moderators may start a poll. Each user's vote counts once, and the result is sent when the
// poll's time has run out.
TEST(WorldServer, APollCountsEachUserOnceAndShowsItsResult) {
  WorldFolder folder;
  WorldServer server(folder);
  WorldClient anna(server.port), bob(server.port);
  ASSERT_GT(Register(anna, "Anna"), 0);
  ASSERT_GT(Register(bob, "Bob"), 0);
  // A plain user cannot start one.
  Say(bob, "Bob", "/poll 5 Frage? | Ja | Nein");
  ASSERT_TRUE(Pump({&bob}, [&] { return bob.HasLine("Befehle sind Moderatoren vorbehalten."); }));
  server.SetRole("Anna", ACCOUNT_ROLE::MODERATOR);  // taken at Anna's next login
  // Anna disconnects so that she can log in again as a moderator; Bob seeing her leave shows that
  // her removal is done.
  anna.client.flow.Remove();
  ASSERT_TRUE(Pump({&bob}, [&] { return Count<ZBXM_LEAVELAYER>(bob, ZBXMSG_LEAVELAYER) == 1; }, 10000));
  WorldClient mod(server.port);
  ASSERT_GT(Login(mod, "Anna"), 0);
  // A command that starts nothing tells the moderator why.
  const struct {
    const char* command;
    const char* answer;
  } refused[] = {
      {"/poll 3 Frage? | Ja | Nein", "Die Dauer muss eine Zahl von 5 bis 600 Sekunden sein."},
      {"/poll zehn Frage? | Ja | Nein", "Die Dauer muss eine Zahl von 5 bis 600 Sekunden sein."},
      {"/music 601", "Die Dauer muss eine Zahl von 5 bis 600 Sekunden sein."},
      {"/poll 10 Frage? | Ja", "Umfrage nicht gestartet: 2 bis 4 Antworten, keine andere Umfrage auf der Ebene."},
      {"/poll", "/poll SEKUNDEN Frage ; Antwort ; Antwort ..."},
  };
  // Counts lines rather than checking for one, because the first three commands get the same
  // answer and each must add a new line.
  const auto heard = [&](const char* text) {
    const auto lines = mod.Lines();
    return std::count(lines.begin(), lines.end(), std::string(text));
  };
  for (const auto& c : refused) {
    const auto before = heard(c.answer);
    Say(mod, "Anna", c.command);
    // Naming the command shows which refusal failed.
    EXPECT_TRUE(Pump({&mod, &bob}, [&] { return heard(c.answer) == before + 1; })) << c.command;
  }
  // None of the refused commands started a poll or a music choice for Bob.
  EXPECT_EQ(Count<ZBXM_QUERY>(bob, ZBXMSG_QUERY), 0u);
  EXPECT_EQ(Count<ZBXM_MUSICLIST>(bob, ZBXMSG_MUSICLIST), 0u);
  // The chat line can type ";"; scripts may still separate with "|".
  Say(mod, "Anna", "/poll 5 Eis oder Kuchen? ; Eis | Kuchen ; Beides");
  ASSERT_TRUE(Pump({&mod, &bob}, [&] { return Count<ZBXM_QUERY>(bob, ZBXMSG_QUERY) == 1; }));
  const ZBXM_QUERY query = bob.Received<ZBXM_QUERY>(ZBXMSG_QUERY)[0];
  // ";" and "|" both split the answers, which gives "Eis", "Kuchen" and "Beides".
  EXPECT_EQ(query.count, 3);
  EXPECT_STREQ(query.question, "Eis oder Kuchen?");
  EXPECT_STREQ(query.answers[2], "Beides");
  // 5 seconds, sent as 5000 ms.
  EXPECT_EQ(query.displayMs, 5000);
  const auto entries = bob.Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER);
  // While the poll runs, an entry with id 99 is on the layer; after the result it leaves again.
  EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](auto& e) { return e.id == 99; }));
  bob.Send(ZBXM_QUERYANSWER{static_cast<int32_t>(bob.id), 1});
  bob.Send(ZBXM_QUERYANSWER{static_cast<int32_t>(bob.id), 0});  // counted once
  mod.Send(ZBXM_QUERYANSWER{static_cast<int32_t>(mod.id), 1});
  mod.Send(ZBXM_QUERYANSWER{static_cast<int32_t>(mod.id), 3});  // out of range
  Settle({&mod, &bob});
  // Runs the server's tick on its own thread with a clock 8 s ahead, so the 5 s poll ends without
  // the test waiting for it.
  server.Run([](WORLD_CORE& core) { core.Tick(WORLD_NowMs() + 8000); });
  ASSERT_TRUE(Pump({&mod, &bob}, [&] { return Count<ZBXM_QUERYRESULT>(bob, ZBXMSG_QUERYRESULT) == 1; }));
  const ZBXM_QUERYRESULT result = bob.Received<ZBXM_QUERYRESULT>(ZBXMSG_QUERYRESULT)[0];
  EXPECT_EQ(result.count, 3);
  EXPECT_EQ(result.votes[0], 0);
  // Bob's first vote and Anna's vote both pick answer 1; Bob's second vote and the out-of-range
  // one are not counted, so the total is 2.
  EXPECT_EQ(result.votes[1], 2);
  EXPECT_EQ(result.total, 2);
  EXPECT_TRUE(Pump({&mod, &bob}, [&] {
    const auto leaves = bob.Received<ZBXM_LEAVELAYER>(ZBXMSG_LEAVELAYER);
    return std::any_of(leaves.begin(), leaves.end(), [](auto& e) { return e.id == 99; });
  }));
}

// Checks that the mute notice and the music result use the singular for a count of 1 and the
// plural otherwise.
TEST(WorldServer, CountsOfOneReadInTheSingular) {
  WorldFolder folder;
  WorldServer server(folder);
  WorldClient bob(server.port), setup(server.port);
  ASSERT_GT(Register(bob, "Bob"), 0);
  ASSERT_GT(Register(setup, "Mia"), 0);
  server.SetRole("Mia", ACCOUNT_ROLE::MODERATOR);  // taken at Mia's next login
  setup.client.flow.Remove();
  ASSERT_TRUE(Pump({&bob}, [&] { return Count<ZBXM_LEAVELAYER>(bob, ZBXMSG_LEAVELAYER) == 1; }, 10000));
  WorldClient mia(server.port);
  ASSERT_GT(Login(mia, "Mia"), 0);
  const struct {
    const char* command;
    const char* heard;
  } mutes[] = {{"/mute Bob 1", "Du wurdest f\xFCr 1 Minute stummgeschaltet."},
               {"/mute Bob 2", "Du wurdest f\xFCr 2 Minuten stummgeschaltet."}};
  for (const auto& m : mutes) {
    Say(mia, "Mia", m.command);
    EXPECT_TRUE(Pump({&mia, &bob}, [&] { return bob.HasLine(m.heard); })) << m.command;
  }
  // A music choice with one vote.
  Say(mia, "Mia", "/music 5");
  ASSERT_TRUE(Pump({&mia, &bob}, [&] { return Count<ZBXM_MUSICLIST>(bob, ZBXMSG_MUSICLIST) == 1; }));
  // Mia votes for title 0, the only vote cast.
  mia.Send(ZBXM_MUSICCHOICE{static_cast<int32_t>(mia.id), 0});
  Settle({&mia, &bob});
  // A music choice stays open as long as the client's window (20 s) and a little more.
  server.Run([](WORLD_CORE& core) { core.Tick(WORLD_NowMs() + 23000); });
  const auto chosen = [&] {
    for (const std::string& line : bob.Lines()) {
      // rfind at position 0 is a prefix test.
      if (line.rfind("Gew\xE4hlte Musik: ", 0) == 0) return line;
    }
    return std::string();
  };
  ASSERT_TRUE(Pump({&mia, &bob}, [&] { return !chosen().empty(); }));
  // The result is written in the singular for the single vote.
  EXPECT_NE(chosen().find("(1 Stimme)"), std::string::npos) << chosen();
}

// Shows that a layer change is only granted next to an exit, and that a warp is only followed
// after a staff member's command.
TEST(WorldServer, LayerChangesNeedAnExitAndWarpsACommand) {
  WorldFolder folder;
  WorldServer server(folder);
  WorldClient anna(server.port), bob(server.port);
  ASSERT_GT(Register(anna, "Anna"), 0);
  ASSERT_GT(Register(bob, "Bob"), 0);
  Settle({&anna, &bob});
  // From the start square (2, 2) the exit at (9, 4) is out of reach. The client has already left
  // its layer: it gets the whole layer again (itself, Bob, the sign, the items) where it stood.
  const auto entriesOf = [](const WorldClient& c, uint32_t id) {
    const auto entries = c.Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER);
    return std::count_if(entries.begin(), entries.end(), [&](auto& e) { return e.id == static_cast<int32_t>(id); });
  };
  // Counts from before the refused change, so that the re-sent layer can be recognised as a
  // doubling.
  const size_t signs = Count<ZBXM_SIGN>(anna, ZBXMSG_SIGN), items = Count<ZBXM_NEWITEM>(anna, ZBXMSG_NEWITEM);
  const auto bobSeen = entriesOf(anna, bob.id);
  anna.Send(ZBXM_CHANGELAYER{static_cast<int32_t>(anna.id), 1});
  ASSERT_TRUE(Pump({&anna, &bob},
                   [&] { return OwnEntries(anna).size() == 2 && entriesOf(anna, bob.id) == bobSeen + 1; }));
  EXPECT_EQ(OwnEntries(anna)[1].layer, 0);
  EXPECT_EQ(OwnEntries(anna)[1].x, 2 * kPx + 32);
  EXPECT_EQ(OwnEntries(anna)[1].y, 2 * kPx + 32);
  EXPECT_TRUE(anna.HasLine("Hier geht es nicht zu dieser Ebene."));
  // The whole layer is sent again, so the sign and item counts double.
  EXPECT_TRUE(Pump({&anna}, [&] { return Count<ZBXM_SIGN>(anna, ZBXMSG_SIGN) == 2 * signs; }));
  EXPECT_TRUE(Pump({&anna}, [&] { return Count<ZBXM_NEWITEM>(anna, ZBXMSG_NEWITEM) == 2 * items; }));
  EXPECT_EQ(Count<ZBXM_LEAVELAYER>(bob, ZBXMSG_LEAVELAYER), 0u) << "Anna never left for the others";
  // Square (8, 4) lies beside the exit square (9, 4), which is blocked for walking.
  MoveTo(anna, 8, 4);
  anna.Send(ZBXM_CHANGELAYER{static_cast<int32_t>(anna.id), 1});
  ASSERT_TRUE(Pump({&anna, &bob}, [&] { return OwnEntries(anna).size() == 3; }));
  const ZBXM_ENTERLAYER arrived = OwnEntries(anna)[2];
  EXPECT_EQ(arrived.layer, 1);
  EXPECT_LE(std::abs(arrived.x / kPx - 0), 1);  // beside the exit back to layer 0 at (0, 3)
  EXPECT_LE(std::abs(arrived.y / kPx - 3), 1);
  ASSERT_TRUE(Pump({&bob}, [&] {
    const auto leaves = bob.Received<ZBXM_LEAVELAYER>(ZBXMSG_LEAVELAYER);
    return std::any_of(leaves.begin(), leaves.end(), [&](auto& e) { return e.id == static_cast<int32_t>(anna.id); });
  }));
  // The account keeps the new layer.
  EXPECT_EQ(server.Account("Anna").lastLayer, 1);

  // A warp nobody commanded is dropped and puts the client back on its layer; a moderator's warp
  // command is followed.
  bob.Send(ZBXM_WARP{static_cast<int32_t>(bob.id), 1, 10, 10});
  // The refused warp puts Bob back on layer 0.
  ASSERT_TRUE(Pump({&bob}, [&] { return OwnEntries(bob).size() == 2; }));
  EXPECT_EQ(OwnEntries(bob)[1].layer, 0);
  // The operator role takes effect at Anna's next login, so she disconnects and logs in again; the
  // 300 ms Settle gives the server time to remove her.
  server.SetRole("Anna", ACCOUNT_ROLE::OPERATOR);
  anna.client.flow.Remove();
  Settle({&bob}, 300);
  WorldClient op(server.port);
  ASSERT_GT(Login(op, "Anna"), 0);
  // Bob's name is written in lower case.
  Say(op, "Anna", "/warp bob 1");
  ASSERT_TRUE(Pump({&op, &bob}, [&] { return Count<ZBXM_WARPCMD>(bob, ZBXMSG_WARPCMD) == 1; }));
  EXPECT_EQ(bob.Received<ZBXM_WARPCMD>(ZBXMSG_WARPCMD)[0].layer, 1);
  // The same warp that was refused above is followed now that it was commanded.
  bob.Send(ZBXM_WARP{static_cast<int32_t>(bob.id), 1, 10, 10});
  ASSERT_TRUE(Pump({&op, &bob}, [&] { return OwnEntries(bob).size() == 3; }));
  EXPECT_EQ(OwnEntries(bob)[2].layer, 1);
  EXPECT_EQ(OwnEntries(bob)[2].x, 1 * kPx + 32);  // (10, 10) lies outside: the start square
}

// Sends spoofed, flooding and malformed messages from Bob. They are dropped, Bob is cut off, and
// Anna goes on chatting.
TEST(WorldServer, SpoofedFloodingAndMalformedMessagesAreDroppedAndTheSenderCutOff) {
  WorldFolder folder;
  WorldServer server(folder);
  WorldClient anna(server.port), bob(server.port);
  ASSERT_GT(Register(anna, "Anna"), 0);
  ASSERT_GT(Register(bob, "Bob"), 0);
  Settle({&anna, &bob});
  // A move in Anna's name reaches nobody, and neither does one sent past the server to Anna.
  bob.Send(ZBXM_MOVE{static_cast<int32_t>(anna.id), 0, 0, 4 * kPx, 4 * kPx});
  // The move is wrapped and sent to Anna's id instead of the server; the check below shows it
  // never reaches her.
  const std::vector<uint8_t> direct = ZBX_Build(ZBXM_MOVE{static_cast<int32_t>(bob.id), 0, 0, 4 * kPx, 4 * kPx});
  uint32_t length = 0;
  uint8_t* wrapped = NETPLAYMSG_Build(direct.data(), static_cast<uint32_t>(direct.size()), ZBXMSG_MODULE, ZBXMSG_MOVE, &length);
  bob.client.api.NETAPI_SendData(bob.id, anna.id, wrapped, length);
  // The buffer from NETPLAYMSG_Build is freed with BL_DebugFreeMem, as WorldClient::SendRaw does.
  BL_DebugFreeMem(wrapped);
  // Chat flood: five lines pass in the window, the sixth mutes.
  for (int i = 0; i < 7; ++i) Say(bob, "Bob", "Spam " + std::to_string(i));
  ASSERT_TRUE(Pump({&anna, &bob}, [&] {
    return bob.HasLine("Zu viele Nachrichten: Du bist f\xFCr 30 Sekunden stummgeschaltet.");
  }));
  Settle({&anna, &bob});
  EXPECT_EQ(Count<ZBXM_MOVE>(anna, ZBXMSG_MOVE), 0u);
  EXPECT_TRUE(anna.HasLine("Bob: Spam 4"));
  EXPECT_FALSE(anna.HasLine("Bob: Spam 5"));
  EXPECT_FALSE(anna.HasLine("Bob: Spam 6"));

  // Malformed: cut short, a wrong checksum, an unknown module, a number only the server sends.
  std::vector<uint8_t> chat = ZBX_Build(ZBXM_CHAT{});
  // Only the first 100 bytes of the record are sent.
  bob.SendRaw(std::vector<uint8_t>(chat.begin(), chat.begin() + 100), ZBXMSG_MODULE, ZBXMSG_CHAT);
  // One bit of the record is flipped, so it no longer passes the checksum.
  chat[12] ^= 1;
  bob.SendRaw(chat, ZBXMSG_MODULE, ZBXMSG_CHAT);
  // Module 77 is one the server does not handle.
  bob.SendRaw(chat, 77, 1);
  bob.Send(ZBXM_LEAVELAYER{static_cast<int32_t>(bob.id)});
  // bad_messages=5 in WorldFolder sets how many bad messages a user may send; Lost shows the
  // server closed Bob's connection, and removal may take up to 10 s.
  ASSERT_TRUE(Pump({&anna, &bob}, [&] { return bob.Lost(); }, 10000));
  // Anna is told Bob left and goes on chatting.
  ASSERT_TRUE(Pump({&anna}, [&] {
    const auto leaves = anna.Received<ZBXM_LEAVELAYER>(ZBXMSG_LEAVELAYER);
    return std::any_of(leaves.begin(), leaves.end(), [&](auto& e) { return e.id == static_cast<int32_t>(bob.id); });
  }));
  Say(anna, "Anna", "Noch da");
  ASSERT_TRUE(Pump({&anna}, [&] { return anna.HasLine("Anna: Noch da"); }));
}

// A raw peer connects and registers, then sends part of a message and closes the connection; the
// server must remove the session and tell Anna.
TEST(WorldServer, AConnectionDroppedMidMessageIsRemovedAndTheOthersAreTold) {
  WorldFolder folder;
  WorldServer server(folder);
  WorldClient anna(server.port);
  ASSERT_GT(Register(anna, "Anna"), 0);
  // A raw peer is used so the test can decide exactly which bytes are written to the connection.
  nettest::RawPeer raw;
  ASSERT_TRUE(raw.Connect(server.port));
  const uint32_t id = raw.LogOn("raw");
  ASSERT_NE(id, 0u);
  ZBXM_FIRSTLOGIN m{};
  std::snprintf(m.name, sizeof m.name, "Rudi");
  std::snprintf(m.password, sizeof m.password, "pw");
  m.version = 1;
  m.sex = 1;
  const std::vector<uint8_t> record = ZBX_Build(m);
  uint32_t length = 0;
  uint8_t* message = NETPLAYMSG_Build(record.data(), static_cast<uint32_t>(record.size()), ZBXMSG_MODULE, ZBXMSG_FIRSTLOGIN, &length);
  // Sent to the server as custom data, like any user message.
  ASSERT_TRUE(raw.Send(NET_MSGTYPE_CUSTOMDATA, id, USR_SERVER, std::vector<uint8_t>(message, message + length)));
  BL_DebugFreeMem(message);
  ASSERT_TRUE(Pump({&anna}, [&] {
    const auto entries = anna.Received<ZBXM_ENTERLAYER>(ZBXMSG_ENTERLAYER);
    return std::any_of(entries.begin(), entries.end(), [&](auto& e) { return e.id == static_cast<int32_t>(id); });
  }));
  // Half a chat message, then the connection ends.
  const std::vector<uint8_t> whole = WireEnvelope(NET_MSGTYPE_CUSTOMDATA, id, USR_SERVER, std::vector<uint8_t>(160, 7));
  ASSERT_TRUE(raw.SendBytes(std::vector<uint8_t>(whole.begin(), whole.begin() + 60)));
  NET_Close(raw.connection);
  raw.connection = nullptr;
  ASSERT_TRUE(Pump({&anna}, [&] {
    const auto leaves = anna.Received<ZBXM_LEAVELAYER>(ZBXMSG_LEAVELAYER);
    return std::any_of(leaves.begin(), leaves.end(), [&](auto& e) { return e.id == static_cast<int32_t>(id); });
  }, 10000));
  // The session for that id has been removed from the core.
  server.Run([&](WORLD_CORE& core) { EXPECT_EQ(core.Sessions().count(id), 0u); });
}

}  // namespace
