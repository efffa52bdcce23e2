// Prints the runtime's own number texts, for the number format test to compare with.
//   mono dotnet_formats.exe                  one line a value: bits|R|f2|#,###0|G3
//   mono dotnet_formats.exe parse FILE       bits of double.Parse of every line of FILE
//   mono dotnet_formats.exe parsefloat FILE  bits of float.Parse of every line of FILE
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;

static class DotnetFormats {
  static readonly CultureInfo Inv = CultureInfo.InvariantCulture;

  static int Main(string[] args) {
    if (args.Length == 2 && args[0] == "parse") {
      foreach (string line in File.ReadAllLines(args[1]))
        Console.WriteLine(BitConverter.DoubleToInt64Bits(double.Parse(line, NumberStyles.Float, Inv)).ToString("x16"));
      return 0;
    }
    if (args.Length == 2 && args[0] == "parsefloat") {
      foreach (string line in File.ReadAllLines(args[1])) {
        float f = float.Parse(line, NumberStyles.Float, Inv);
        Console.WriteLine(BitConverter.ToInt32(BitConverter.GetBytes(f), 0).ToString("x8"));
      }
      return 0;
    }
    foreach (double v in Values()) {
      Console.WriteLine("{0}|{1}|{2}|{3}|{4}", BitConverter.DoubleToInt64Bits(v).ToString("x16"),
                        v.ToString("R", Inv), v.ToString("f2", Inv), v.ToString("#,###0", Inv),
                        v.ToString("G3", Inv));
    }
    return 0;
  }

  static IEnumerable<double> Values() {
    double[] fixedValues = {
      0.0, -0.0, 0.5, 1.5, 2.5, -0.4, -0.5, -1.5, -2.5, 0.49999999999999994, 999, 999.4, 999.5,
      999.6, 999.995, 999.996, 1000, 1234, 999999, 1500000, -2000000, 2.675, 0.125, 1.005, 0.015,
      0.025, 0.045, 1.115, 9.995, 9.985, 99949.99999, 99950, 1e15, 1e16, 1e17, 1e20, 1e21, 1e23,
      1e99, 1e100, 1e101, 2.5e35, 4.567e120, 1e300, 1e-5, 1e-4, 0.001234, 0.0001234, 1e-10,
      1.0 / 3, 2.0 / 3, 123.456, 12345678901234567890.0, 123456789012345678.0, 1e16 + 2,
      double.Epsilon, 2.2250738585072014e-308, 2.225073858507201e-308, double.MaxValue,
      -double.MaxValue, double.NaN, double.PositiveInfinity, double.NegativeInfinity,
      0.004, -0.004, 0.005, -0.005, 0.0049999999999999, 1e3 - 1e-13, 1e6 - 1e-10,
    };
    foreach (double v in fixedValues) yield return v;

    var rng = new Random(71023);
    // Every magnitude the game shows, both signs.
    for (int i = 0; i < 2000; i++) {
      double v = (1 + 9 * rng.NextDouble()) * Math.Pow(10, rng.Next(-5, 121));
      yield return rng.Next(4) == 0 ? -v : v;
    }
    // Short decimals and exact halves, where the rounding direction shows.
    for (int i = 0; i < 600; i++) {
      yield return rng.Next(0, 10000000) / 1000.0;
      yield return (rng.Next(0, 10000000) + 0.5) / 100.0;
      yield return rng.Next(0, 100000) + 0.5;
    }
    // Around the suffix thresholds.
    for (int k = 3; k <= 102; k += 3) {
      double t = double.Parse("1e" + k, Inv);
      foreach (double f in new[] { 1.0, 0.999999, 0.9999995, 0.99999949, 1.000001, 1.0049999, 1.005, 999.995, 999.9949 })
        yield return t * f;
      for (int j = 0; j < 10; j++) yield return t * (0.99 + 0.02 * rng.NextDouble());
    }
    // Arbitrary bit patterns: subnormals, huge values, all exponents.
    var bytes = new byte[8];
    for (int i = 0; i < 1000; i++) {
      rng.NextBytes(bytes);
      yield return BitConverter.ToDouble(bytes, 0);
    }
    // Integers with up to 19 digits.
    for (int i = 0; i < 300; i++) {
      long n = (((long)rng.Next() << 31) | (long)(uint)rng.Next()) >> rng.Next(0, 60);
      yield return (double)n;
    }
  }
}
