// Tones for voice tests: a sine to feed a capture, and the strongest frequency of what was
// played, measured with the Goertzel filter on a grid of 25 Hz.
#pragma once
#include <cmath>
#include <vector>

const double kTonePi = 3.14159265358979323846;

inline std::vector<short> MakeTone(double hertz, int samples, double amplitude = 8000, int rate = 8000)
{
    std::vector<short> tone(samples);
    for (int i = 0; i < samples; ++i)
        tone[i] = static_cast<short>(amplitude * std::sin(2 * kTonePi * hertz * i / rate));
    return tone;
}

inline double ToneEnergy(const short* samples, int count, double hertz, int rate = 8000)
{
    const double k = 2 * std::cos(2 * kTonePi * hertz / rate);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < count; ++i) {
        const double s = samples[i] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// The frequency between 200 and 3400 Hz with the most energy, and its share of the sum over the grid.
inline double StrongestTone(const std::vector<short>& samples, double* share = nullptr)
{
    double best = 0, bestEnergy = -1, total = 0;
    for (double f = 200; f <= 3400; f += 25) {
        const double e = ToneEnergy(samples.data(), static_cast<int>(samples.size()), f);
        total += e;
        if (e > bestEnergy) {
            bestEnergy = e;
            best = f;
        }
    }
    if (share)
        *share = total > 0 ? bestEnergy / total : 0;
    return best;
}

inline double Rms(const std::vector<short>& samples)
{
    double sum = 0;
    for (short s : samples)
        sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}
