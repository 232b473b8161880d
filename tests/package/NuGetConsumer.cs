// A program that takes the binding from the NuGet package: compiled against
// the package's assembly and run with the package's native library beside
// it, as NuGet's restore lays them out. It publishes, reads back, and says
// which library file the process loaded. Exit status 0 when all is right.
using System;
using System.IO;
using System.Linq;

static class NuGetConsumer
{
    static int Main()
    {
        using (var segment = new VuVezodEduVer.Segment())
        {
            if (!segment.SetVersion("7.7.7-nuget") ||
                !segment.SetConfig("Netsong", "SearchServerDNS2", "dns2.example.cn"))
            {
                Console.WriteLine("a setter failed");
                return 1;
            }
            var version = segment.Query("GetVer");
            var dns = segment.Query("GetConfig?section=netsong&key=searchserverdns2");
            if (version.Text != "7.7.7-nuget" || dns.Code != VuVezodEduVer.Answer.Answered ||
                dns.Text != "dns2.example.cn")
            {
                Console.WriteLine($"read back {version.Code} {version.Text}, {dns.Code} {dns.Text}");
                return 1;
            }
        }
        var here = AppDomain.CurrentDomain.BaseDirectory.TrimEnd('/');
        var loaded = File.ReadAllLines("/proc/self/maps")
            .Where(line => line.Contains("VuVezodEduVer") && line.Contains(".so"))
            .Select(line => line.Substring(line.IndexOf('/'))).Distinct().ToList();
        Console.WriteLine("loaded " + string.Join(" ", loaded));
        if (loaded.Count == 0 || loaded.Any(path => Path.GetDirectoryName(path) != here))
        {
            Console.WriteLine($"the library was not the one beside the program in {here}");
            return 1;
        }
        Console.WriteLine("nuget consumer: published and read back");
        return 0;
    }
}
