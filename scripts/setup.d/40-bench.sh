# The cost benchmark (scripts/bench.sh): callgrind, and lilv with x42's MIDI
# Chord LV2 plug-in, which the benchmark measures beside Corvane's own figures.
need_packages valgrind liblilv-dev lv2-dev lilv-utils x42-plugins
