# shellcheck shell=bash
# A private PipeWire with its PulseAudio interface, the sound server current
# distributions ship, beside the PulseAudio server of audio.sh (sourced by
# scripts/with-services). It has the same devices (vspk, micfeed, vmic, drain)
# and runs in its own runtime folder, so the two never meet; clients reach it
# with PULSE_SERVER=$MURMELBOX_TEST_PIPEWIRE_SERVER.
#
# Headless, without a session or system bus, WirePlumber quits as soon as a
# part of it that needs D-Bus fails to connect (the Flatpak portal, and the
# Bluetooth monitor through logind); the drop-ins below switch those parts and
# the hardware monitors off. Then nothing else is missing: PipeWire's own
# dummy driver clocks the null sinks.
#
# When the packages are missing or the server does not come up, it says why
# and exports nothing: the tests that need it skip, the others run.

pipewire_pids=()
pipewire_dir=

start_pipewire() {
  unset MURMELBOX_TEST_PIPEWIRE_SERVER
  local program
  for program in pipewire wireplumber pipewire-pulse pactl; do
    if ! command -v "$program" >/dev/null; then
      echo "pipewire: $program is not installed; the PipeWire tests skip" >&2
      return 0
    fi
  done
  pipewire_dir=$(mktemp -d)
  local run=$pipewire_dir/run config=$pipewire_dir/config
  mkdir -p "$run" "$config/wireplumber/main.lua.d" "$config/wireplumber/bluetooth.lua.d"
  chmod 700 "$run"
  cat >"$config/wireplumber/main.lua.d/60-headless.lua" <<'LUA'
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
default_access.properties["enable-flatpak-portal"] = false
LUA
  echo 'bluez_monitor.enabled = false' >"$config/wireplumber/bluetooth.lua.d/60-headless.lua"

  local -a environment=(env XDG_RUNTIME_DIR="$run" XDG_CONFIG_HOME="$config"
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent PIPEWIRE_LOG_SYSTEMD=false)
  "${environment[@]}" pipewire >"$pipewire_dir/pipewire.log" 2>&1 &
  pipewire_pids+=($!)
  local i
  for ((i = 0; i < 100; i++)); do
    [ -S "$run/pipewire-0" ] && break
    sleep 0.1
  done
  "${environment[@]}" wireplumber >"$pipewire_dir/wireplumber.log" 2>&1 &
  pipewire_pids+=($!)
  "${environment[@]}" pipewire-pulse >"$pipewire_dir/pipewire-pulse.log" 2>&1 &
  pipewire_pids+=($!)

  local server=unix:$run/pulse/native
  pipewire_pactl() { PULSE_SERVER=$server pactl "$@" >/dev/null 2>&1; }
  for ((i = 0; i < 100; i++)); do
    pipewire_pactl info && break
    sleep 0.1
  done
  if pipewire_pactl info &&
    pipewire_pactl load-module module-null-sink sink_name=vspk rate=44100 channels=2 &&
    pipewire_pactl load-module module-null-sink sink_name=micfeed rate=44100 channels=2 &&
    pipewire_pactl load-module module-remap-source source_name=vmic master=micfeed.monitor &&
    pipewire_pactl load-module module-null-sink sink_name=drain rate=44100 channels=2 &&
    pipewire_pactl load-module module-loopback source=vmic sink=drain latency_msec=20 &&
    pipewire_pactl load-module module-loopback source=vspk.monitor sink=drain latency_msec=20; then
    # Setting the defaults needs the session manager: the sign that it runs.
    for ((i = 0; i < 50; i++)); do
      pipewire_pactl set-default-sink vspk && pipewire_pactl set-default-source vmic && break
      sleep 0.1
    done
    if PULSE_SERVER=$server pactl info 2>/dev/null | grep -q '^Default Source: vmic$'; then
      export MURMELBOX_TEST_PIPEWIRE_SERVER=$server
      sleep 2.5
      return 0
    fi
  fi
  echo "pipewire: the server did not come up; the PipeWire tests skip" >&2
  tail -n 5 "$pipewire_dir"/*.log >&2 || true
  stop_pipewire
  return 0
}

stop_pipewire() {
  local pid i
  # The clients first, the server last.
  for ((i = ${#pipewire_pids[@]} - 1; i >= 0; i--)); do
    pid=${pipewire_pids[i]}
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  pipewire_pids=()
  [ -n "$pipewire_dir" ] && rm -rf "$pipewire_dir"
  pipewire_dir=
}
