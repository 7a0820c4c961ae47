/*
 * Logs in through a real OrderProgram against a LoginOffice while a separate lanpost_peer process
 * listens, and checks the announcements the peer prints. The office tag read through
 * AdminAuthenticator is used to build the expected text.
 */
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

#include "LoginOffice.h"
#include "ProgramOutput.h"
#include "Responder.h"
#include "ordermgr/app/OrderProgram.h"
#include "ordermgr/bus/AdminAuthenticator.h"

using namespace ordermgr;

// This test program logs in as the workstation 127.0.0.2; lanpost_peer listens as 127.0.0.3.
TEST(OnlineBroadcast, LoginAndReLoginAnnounceTheUserToAnotherCopy) {
    LoginOffice office(QStringLiteral("127.0.0.2"));
    office.addUser("boss", "Secret1");
    office.addUser("李明", "pw2");

    QProcess peer;
    ProgramOutput heard(peer, QProcess::StandardOutput);
    peer.start(QStringLiteral(LANPOST_PEER), {"127.0.0.3", QString::number(office.port)});
    // The peer must report itself bound before the login, or the first broadcast could go out
    // before anyone listens.
    ASSERT_EQ(heard.waitLine("bound"), "bound 1");

    OrderProgram program;
    program.setQuit([] {});
    typeLogin(program.loginWindow(), "boss", "Secret1");
    ASSERT_EQ(program.loginWindow().result(), QDialog::Accepted);
    // Every text carries the office's tag in front of its payload.
    const std::optional<OfficeTag> tag = AdminAuthenticator(office.o.data.IBTransaction3).officeTag();
    ASSERT_TRUE(tag && tag->text().size() == 16);
    EXPECT_EQ(heard.waitLine("got 2000"), "got 2000 0 <127.0.0.2>#" + tag->text() + "#boss");

    // Queued with a zero timer so the second login is typed once relogin waits on the window; the
    // peer should hear 2002 for leaving before 2000 for the new user.
    QTimer::singleShot(0, &program.loginWindow(), [&] { typeLogin(program.loginWindow(), "李明", "pw2"); });
    program.relogin();
    EXPECT_EQ(heard.waitLine("got 2002"), "got 2002 0 <127.0.0.2>" + tag->mark(""));
    EXPECT_EQ(heard.waitLine("got 2000"), "got 2000 0 <127.0.0.2>" + tag->mark("李明"));

    // If the peer has not ended within three seconds it is killed, so no process outlives the
    // test.
    peer.write("quit\n");
    if (!peer.waitForFinished(3000))
        peer.kill();
}
