// The commands of sampletool. Each returns the exit status: 0 done, 1 failed (reported on stderr).
#pragma once

// Converts one PCM WAV file into a sample entry file.
int SampleEntry(const char* wavFile, const char* output);
// Builds a sound library: a BCF container with one sample entry per WAV file, in the given order.
int SampleLibrary(const char* output, int wavCount, char** wavFiles);
// Lists the entries of a sound library with their formats, lengths and durations on stdout.
int SampleList(const char* library);
// Writes entry `index` of a sound library as a WAV file.
int SampleExtract(const char* library, const char* index, const char* output);
// Writes a sample entry file as a WAV file.
int SampleToWav(const char* sampleFile, const char* output);
