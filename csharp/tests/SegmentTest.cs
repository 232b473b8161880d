// The C# binding's tests, as one program over the real library:
//   SegmentTest.exe publish   publishes the peers' values, prints "published"
//                             and holds the segment until standard input ends;
//   SegmentTest.exe read      checks them in another process;
//   SegmentTest.exe checks    runs the checks within one process.
// The values are those of the vve.hpp peer, so that either reads what the
// other published. Exit status 0 when every check passed.
using System;
using VuVezodEduVer;

static class SegmentTest
{
    const string Version = "2.4.1-peer";
    const string UserState = "\u4F60\u597D from a peer";
    // Beyond the BMP: stored as GB18030's four bytes (Mono runs on Linux).
    const string BeyondBmp = "dns3.\U0001F600";

    static int failed;

    static void Check(bool ok, string what)
    {
        Console.WriteLine((ok ? "ok: " : "FAILED: ") + what);
        if (!ok) failed++;
    }

    static bool Throws<T>(Action action) where T : Exception
    {
        try
        {
            action();
        }
        catch (T)
        {
            return true;
        }
        return false;
    }

    static void Publish()
    {
        using (var segment = new Segment())
        {
            Check(segment.WasNew, "WasNew: this process created the segment");
            Check(segment.SetVersion(Version), "SetVersion");
            Check(segment.SetUserState(UserState), "SetUserState");
            Check(segment.SetChargeSong(true), "SetChargeSong");
            Check(segment.SetConfig("Netsong", "SearchServerDNS1", "dns1.example.cn"), "SetConfig");
            Check(segment.SetConfig("Netsong", "SearchServerDNS3", BeyondBmp), "SetConfig beyond the BMP");
            Console.WriteLine(failed == 0 ? "published" : "not published");
            Console.Out.Flush();
            Console.In.ReadToEnd();
        }
    }

    static void Read()
    {
        using (var segment = new Segment())
        {
            Check(!segment.WasNew, "WasNew: joined the publisher's segment");
            Answer version = segment.Query("GetVer");
            Check(version.Code == Answer.Answered && version.Text == Version, "Query GetVer");
            Check(segment.Query("UserState").Text == UserState, "Query UserState");
            Check(segment.Query("OpenChargeSong").Text == "1", "Query OpenChargeSong");
            Answer config = segment.Query("GetConfig?section=netsong&key=searchserverdns1");
            Check(config.Code == Answer.Answered && config.Text == "dns1.example.cn",
                  "Query GetConfig");
            Check(segment.Query("GetConfig?section=netsong&key=searchserverdns3").Text == BeyondBmp,
                  "a value beyond the BMP");
            ulong generation = segment.Generation;
            Check(generation != 0, "Generation while held");
            Check(!segment.WaitForChange(TimeSpan.FromMilliseconds(-5)),
                  "WaitForChange: a negative time is 0, nothing changed");
            Check(segment.SetChargeSong(true), "SetChargeSong with the value it has");
            Check(segment.WaitForChange(TimeSpan.FromDays(365)) && segment.Generation != generation,
                  "WaitForChange: a store ends a wait of a year at once");
        }
    }

    static void Checks()
    {
        Check(Segment.LibraryVersion >= 0x010000, "LibraryVersion");
        var first = new Segment();
        var second = new Segment();
        Check(first.SetVersion("both"), "two Segments in one process");
        first.Dispose();
        first.Dispose();
        Check(second.Query("GetVer").Text == "both", "disposing one leaves the other's hold");
        Check(Throws<ObjectDisposedException>(() => first.Query("GetVer")),
              "a disposed Segment throws");

        // The limits count stored bytes: 511 two-byte characters and one more byte.
        Check(second.SetUserState(new string('\u4F60', 511) + "u"), "a user state of 1023 bytes");
        Check(!second.SetUserState(new string('\u4F60', 512)), "a user state of 1024 bytes");
        Check(second.Query("UserState").Text == new string('\u4F60', 511) + "u",
              "the refused one stored nothing");
        Check(second.SetConfig("netsong", "searchserverdns2", "\u4EE3\u7406"), "SetConfig");
        Check(second.Query("GetConfig?section=netsong&key=searchserverdns2").Text ==
                  "\u4EE3\u7406", "a short answer after a long one");
        Check(!second.SetVersion("bad \uD800"), "a lone surrogate is refused");
        Check(second.Query("GetVer").Text == "both", "and stored nothing");
        Check(second.Query("NoSuchCommand").Code == Answer.NotAnswered, "an unknown name");
        Check(second.Query("SetCache").Code == Answer.CacheOrFileCommand, "SetCache");
        second.Dispose();

        using (var again = new Segment())
        {
            Check(again.WasNew, "after the last Dispose the next Segment is new");
            Check(again.Query("GetVer").Text == "", "and empty");
        }
        Status();
    }

    // Segment.Status while held, after the mutex object's name is removed
    // from this test's object directory, and after the last Dispose.
    static void Status()
    {
        Check(Segment.Status == SegmentStatus.NotInitialised, "Status before a Segment");
        string directory = Environment.GetEnvironmentVariable("VUVEZODEDUVER_OBJECT_DIR");
        Check(!string.IsNullOrEmpty(directory), "the test has an object directory of its own");
        using (var segment = new Segment())
        {
            Check(Segment.Status == SegmentStatus.Linked, "Status while held");
            if (!string.IsNullOrEmpty(directory))
            {
                System.IO.File.Delete(System.IO.Path.Combine(directory, "DeVavoDidid-201703031800"));
                Check(Segment.Status == SegmentStatus.Removed, "Status after the mutex's name is removed");
            }
            Check(segment.SetVersion("still served"), "the held segment is still served");
        }
        Check(Segment.Status == SegmentStatus.NotInitialised, "Status after the last Dispose");
    }

    static int Main(string[] args)
    {
        string mode = args.Length == 1 ? args[0] : "";
        try
        {
            if (mode == "publish") Publish();
            else if (mode == "read") Read();
            else if (mode == "checks") Checks();
            else
            {
                Console.Error.WriteLine("usage: SegmentTest.exe publish|read|checks");
                return 2;
            }
        }
        catch (VuVezodEduVerException error)
        {
            Check(false, "new Segment(): " + error.Message);
        }
        Console.WriteLine(failed + " failed");
        return failed == 0 ? 0 : 1;
    }
}
