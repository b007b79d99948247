-- The test's Ardour session, headless on the Dummy backend.
--   build FOLDER NAME PRESET: a mono and a stereo audio track, each with the plug-in and the
--     preset loaded through Ardour's own preset load; saved.
--   reopen FOLDER NAME: opened, its plug-ins listed, saved again.
local mode, folder, name, label = arg[1], arg[2], arg[3], arg[4]
AudioEngine:set_backend("None (Dummy)", "", "")

-- The plug-in applies a restored state's parameters on its own threads and tells the host
-- afterwards: wait until the values Ardour holds have stayed the same for a second.
local function settle(procs)
  local last, stable = nil, 0
  for _ = 1, 100 do
    local now = {}
    for _, proc in ipairs(procs) do
      local plugin = proc:to_insert():plugin(0)
      for j = 0, plugin:parameter_count() - 1 do
        now[#now + 1] = tostring(ARDOUR.LuaAPI.get_processor_param(proc, j, true))
      end
    end
    local same = last ~= nil and #last == #now
    for k = 1, #now do same = same and now[k] == last[k] end
    stable = same and stable + 1 or 0
    if stable >= 10 then return end
    last = now
    ARDOUR.LuaAPI.usleep(100000)
  end
  error("the plug-ins' parameters did not settle within ten seconds")
end

if mode == "build" then
  local session = create_session(folder, name, 48000)
  if not session then error("Ardour could not create the session in " .. folder) end
  local procs = {}
  for _, layout in ipairs({ { "mono", 1 }, { "stereo", 2 } }) do
    local tracks = session:new_audio_track(layout[2], 2, nil, 1, layout[1], ARDOUR.PresentationInfo.max_order,
                                           ARDOUR.TrackMode.Normal, true)
    if tracks:size() ~= 1 then error("Ardour made no " .. layout[1] .. " track") end
    local track = tracks:front()
    local proc = ARDOUR.LuaAPI.new_plugin(session, "Tarnwick", ARDOUR.PluginType.VST3, "")
    if proc:isnil() then error("Ardour does not know the VST3 plug-in Tarnwick") end
    if not track:add_processor_by_index(proc, 0, nil, true) then error("the plug-in did not go on " .. layout[1]) end
    local plugin = proc:to_insert():plugin(0)
    local preset = plugin:preset_by_label(label)
    if not preset or not preset.valid then error("Ardour lists no preset \"" .. label .. "\"") end
    if not plugin:load_preset(preset) then error("Ardour could not load the preset on " .. layout[1]) end
    procs[#procs + 1] = proc
    print("track " .. track:name() .. " inputs " .. track:n_inputs():n_audio() .. " preset " .. plugin:last_preset().label)
  end
  settle(procs)
  if session:save_state("", false, false, false, false, false) ~= 0 then error("Ardour could not save the session") end
  print("saved")
  close_session()
elseif mode == "reopen" then
  local session = load_session(folder, name)
  if not session then error("Ardour could not open the session in " .. folder) end
  local procs = {}
  for route in session:get_routes():iter() do
    local proc = route:nth_plugin(0)
    if not proc:isnil() then
      procs[#procs + 1] = proc
      print("route " .. route:name() .. " plugin " .. proc:display_name())
    end
  end
  settle(procs)
  if session:save_state("", false, false, false, false, false) ~= 0 then error("Ardour could not save the session") end
  print("saved")
  close_session()
else
  error("unknown mode " .. tostring(mode))
end
