// VuVezodEduVer from C#: the whole binding in one file, over the library's C
// interface by P/Invoke. Add this file to a project; the library is found as
// "VuVezodEduVer": VuVezodEduVer.dll beside the program on Windows (the 32-bit
// DLL for an x86 process, the 64-bit one for x64), libVuVezodEduVer.so on the
// loader's path on Linux.
//
//   using (var segment = new VuVezodEduVer.Segment())
//   {
//       segment.SetVersion("2.4.1");
//       VuVezodEduVer.Answer answer = segment.Query("GetVer");   // Code 1, Text "2.4.1"
//   }
//
// Texts are passed as UTF-8 and stored in the segment's code page (GB18030,
// or GBK where the system lacks it). Nothing here allocates on the native
// side; each query copies only its answer.
using System;
using System.Runtime.InteropServices;
using System.Text;

namespace VuVezodEduVer
{
    /// <summary>A failed initialisation; the message is the library's reason.</summary>
    public sealed class VuVezodEduVerException : Exception
    {
        public VuVezodEduVerException(string message) : base(message) { }
    }

    /// <summary>A query's result and its answer.</summary>
    public struct Answer
    {
        /// <summary>The command's result code.</summary>
        public const uint Answered = 1, CacheOrFileCommand = 2, NotAnswered = 3,
                          PageEventCommand = 4;

        public Answer(uint code, string text)
        {
            Code = code;
            Text = text;
        }

        /// <summary>Answered, CacheOrFileCommand, NotAnswered or PageEventCommand.</summary>
        public uint Code { get; }
        public string Text { get; }
    }

    /// <summary>What Segment.Status tells (the C header's VVE_SEGMENT_*).</summary>
    public enum SegmentStatus
    {
        /// <summary>Initialised, and the names of both objects still lead to the
        /// ones this process holds.</summary>
        Linked = 1,
        /// <summary>Initialised, but an object or the object directory was removed
        /// (or renamed) from under this process: processes that start now do not
        /// find its values. Dispose every Segment and make a new one to rejoin them.</summary>
        Removed = 0,
        /// <summary>Not initialised: no Segment of this process is held.</summary>
        NotInitialised = -1,
    }

    /// <summary>
    /// One counted hold on the shared segment: the first in a process
    /// initialises the library, any number may be open at once, and the last
    /// one disposed gives the segment back. Its methods may be called from
    /// any thread until it is disposed.
    /// </summary>
    public sealed class Segment : IDisposable
    {
        private bool held;
        private ulong seen;  // the generation the last wait ended on

        /// <summary>Takes a hold; throws VuVezodEduVerException with the library's reason.</summary>
        public Segment()
        {
            if (Native.vve_acquire() != 1) throw new VuVezodEduVerException(LastFailure());
            held = true;
            seen = Native.vve_generation();
        }

        ~Segment() { Release(); }

        public void Dispose()
        {
            Release();
            GC.SuppressFinalize(this);
        }

        /// <summary>True when this process's initialisation created the segment:
        /// no process held it, so nobody has published yet.</summary>
        public bool WasNew
        {
            get
            {
                Check();
                return Native.vve_segment_was_new() == 1;
            }
        }

        /// <summary>A number that differs whenever the values may have changed
        /// (vve_generation; docs/changes.md).</summary>
        public ulong Generation
        {
            get
            {
                Check();
                return Native.vve_generation();
            }
        }

        /// <summary>Waits at most <paramref name="timeout"/> (clamped to 0 .. 2^32 - 1 ms)
        /// until the values may have changed since this Segment's last wait (or its
        /// opening): true on a change, false when the time passed. Throws
        /// InvalidOperationException when the process's last hold ends during the wait.</summary>
        public bool WaitForChange(TimeSpan timeout)
        {
            Check();
            double ms = Math.Ceiling(timeout.TotalMilliseconds);
            uint clamped = ms <= 0 ? 0u : ms >= uint.MaxValue ? uint.MaxValue : (uint)ms;
            int result = Native.vve_wait_for_change(ref seen, clamped);
            if (result < 0) throw new InvalidOperationException("the process's last hold ended during the wait");
            return result == 1;
        }

        /// <summary>Stores the version, cut to its first 127 stored bytes.</summary>
        public bool SetVersion(string text)
        {
            byte[] bytes = Utf8(text);
            return bytes != null && Native.vve_set_ver_utf8(bytes, Length(bytes)) == 1;
        }

        /// <summary>Stores the user state; false from 1024 stored bytes.</summary>
        public bool SetUserState(string text)
        {
            byte[] bytes = Utf8(text);
            return bytes != null && Native.vve_set_user_state_utf8(bytes, Length(bytes)) == 1;
        }

        /// <summary>Stores the charge-song switch, "1" or "0".</summary>
        public bool SetChargeSong(bool on)
        {
            Check();
            return Native.vve_set_open_charge_song(on ? 1 : 0) == 1;
        }

        /// <summary>Stores a configuration value by section and key (A-Z in any case);
        /// false from 128 stored bytes. A pair that addresses nothing is accepted.</summary>
        public bool SetConfig(string section, string key, string value)
        {
            byte[] s = Utf8(section), k = Utf8(key), v = Utf8(value);
            return s != null && k != null && v != null &&
                   Native.vve_set_config_utf8(s, Length(s), k, Length(k), v, Length(v)) == 1;
        }

        /// <summary>Answers a command "Name" or "Name?a=b&amp;c=d".</summary>
        public Answer Query(string command)
        {
            byte[] bytes = Utf8(command);
            if (bytes == null) return new Answer(Answer.NotAnswered, "");
            if (answerBuffer == null) answerBuffer = new byte[AnswerUtf8Max];
            UIntPtr length;
            uint code = Native.vve_query_utf8(bytes, Length(bytes), answerBuffer,
                                              (UIntPtr)AnswerUtf8Max, out length);
            if (code == Answer.NotAnswered) return new Answer(code, "");
            return new Answer(code, Encoding.UTF8.GetString(answerBuffer, 0, (int)length));
        }

        /// <summary>Whether this process's segment is still the one that other
        /// processes find (vve_segment_status). On Windows a held segment is always
        /// Linked.</summary>
        public static SegmentStatus Status
        {
            get { return (SegmentStatus)Native.vve_segment_status(); }
        }

        /// <summary>The loaded library's version: major * 65536 + minor * 256 + patch.</summary>
        public static uint LibraryVersion
        {
            get { return Native.vve_version(); }
        }

        // Bytes that any UTF-8 answer needs, its terminating zero included.
        private const int AnswerUtf8Max = 3070;

        // Each thread's answer buffer, reused by its queries.
        [ThreadStatic] private static byte[] answerBuffer;

        // Refuses strings that are not Unicode (a lone surrogate), as the
        // library refuses bytes that are not UTF-8.
        private static readonly UTF8Encoding Strict = new UTF8Encoding(false, true);

        private void Release()
        {
            lock (this)
            {
                if (!held) return;
                held = false;
            }
            Native.vve_release();
        }

        private void Check()
        {
            if (!held) throw new ObjectDisposedException(nameof(Segment));
        }

        // The text as UTF-8; null when it is not Unicode.
        private byte[] Utf8(string text)
        {
            Check();
            if (text == null) throw new ArgumentNullException(nameof(text));
            try
            {
                return Strict.GetBytes(text);
            }
            catch (ArgumentException)
            {
                return null;
            }
        }

        private static UIntPtr Length(byte[] bytes) { return (UIntPtr)bytes.Length; }

        private static string LastFailure()
        {
            var text = new byte[512];
            UIntPtr length = Native.vve_last_failure(text, (UIntPtr)text.Length);
            if (length == UIntPtr.Zero) return "VuVezodEduVer: initialisation failed";
            int end = Array.IndexOf(text, (byte)0);
            return Encoding.UTF8.GetString(text, 0, end < 0 ? text.Length : end);
        }
    }

    // The C functions: __stdcall on 32-bit Windows (Winapi), the platform's
    // C convention elsewhere; size_t as UIntPtr.
    internal static class Native
    {
        private const string Library = "VuVezodEduVer";
        private const CallingConvention Convention = CallingConvention.Winapi;

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern int vve_acquire();

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern void vve_release();

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern int vve_segment_was_new();

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern int vve_segment_status();

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern uint vve_version();

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern ulong vve_generation();

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern int vve_wait_for_change(ref ulong generation, uint timeoutMs);

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern UIntPtr vve_last_failure(byte[] text, UIntPtr capacity);

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern int vve_set_ver_utf8(byte[] utf8, UIntPtr length);

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern int vve_set_user_state_utf8(byte[] utf8, UIntPtr length);

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern int vve_set_open_charge_song(int on);

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern int vve_set_config_utf8(byte[] section, UIntPtr sectionLength,
                                                       byte[] key, UIntPtr keyLength,
                                                       byte[] value, UIntPtr valueLength);

        [DllImport(Library, CallingConvention = Convention, ExactSpelling = true)]
        internal static extern uint vve_query_utf8(byte[] command, UIntPtr commandLength,
                                                   byte[] answer, UIntPtr answerCapacity,
                                                   out UIntPtr answerLength);
    }
}
