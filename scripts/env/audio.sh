# Private PulseAudio server for the audio tests (sourced by scripts/test).
#   vspk      null sink, the default output (capture it from vspk.monitor)
#   micfeed   null sink; its monitor is remapped into the source vmic, the
#             default input: "paplay -d micfeed speech.wav" talks into vmic
#   drain     null sink fed by two loopbacks (vmic, vspk.monitor) that keep
#             both paths running, so the first capture is not late
# Needs XDG_RUNTIME_DIR set to a private folder. Exports PULSE_SERVER and
# MURMELBOX_TEST_SPEECH_WAV (spoken words, 44100 Hz, 16 bit, stereo).

audio_pid=
audio_dir=

start_audio() {
  audio_dir=$(mktemp -d)
  local config=$audio_dir/server.pa
  cat >"$config" <<'EOF'
load-module module-null-sink sink_name=vspk rate=44100 channels=2
load-module module-null-sink sink_name=micfeed rate=44100 channels=2
load-module module-remap-source source_name=vmic master=micfeed.monitor
load-module module-null-sink sink_name=drain rate=44100 channels=2
load-module module-loopback source=vmic sink=drain latency_msec=20
load-module module-loopback source=vspk.monitor sink=drain latency_msec=20
load-module module-native-protocol-unix auth-anonymous=1
set-default-sink vspk
set-default-source vmic
EOF
  export PULSE_SERVER=unix:$XDG_RUNTIME_DIR/pulse/native
  # No real-time threads and no CPU limit: on a busy machine (a build beside
  # the tests) the kernel's real-time time limit or the server's own CPU
  # watchdog would end it halfway through the run.
  pulseaudio -n -F "$config" --daemonize=yes --exit-idle-time=-1 \
    --realtime=no --high-priority=no --no-cpu-limit=yes \
    --log-target=file:"$audio_dir/server.log"
  local i
  for ((i = 0; i < 100; i++)); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.1
  done
  audio_pid=$(cat "$XDG_RUNTIME_DIR/pulse/pid" 2>/dev/null || true)
  if ! pactl info >/dev/null 2>&1; then
    echo "audio: the sound server did not start" >&2
    cat "$audio_dir/server.log" >&2 || true
    return 1
  fi

  # Spoken words with a little silence around them, made while the null sinks settle.
  espeak-ng -s 150 -w "$audio_dir/speech-raw.wav" \
    "Buy milk and bread on the way home." 2>/dev/null
  sox -q "$audio_dir/speech-raw.wav" -r 44100 -c 2 -b 16 -e signed-integer "$audio_dir/speech.wav" \
    pad 0.2 0.2
  export MURMELBOX_TEST_SPEECH_WAV=$audio_dir/speech.wav
  sleep 2.5
}

stop_audio() {
  if [ -n "$audio_pid" ] && ! pactl info >/dev/null 2>&1; then
    echo "audio: the sound server had stopped before the tests ended; its log:" >&2
    tail -n 30 "$audio_dir/server.log" >&2 || true
  fi
  if [ -n "$audio_pid" ]; then
    kill "$audio_pid" 2>/dev/null || true
    local i
    for ((i = 0; i < 50; i++)); do
      kill -0 "$audio_pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  audio_pid=
  [ -n "$audio_dir" ] && rm -rf "$audio_dir"
  audio_dir=
}
