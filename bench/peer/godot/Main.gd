extends Node
# Runs one workload, named by --workload=NAME on the command line, and times
# --frames=N main-loop iterations after --warmup=N of them. Prints one line,
# "workload: us_per_frame"; notes go on lines starting with "#".
#
# Run headless with a fixed step so frames are never throttled:
#   godot3-server --path bench/peer/godot --fixed-fps 60 -- --workload=callbacks

const COUNT = 10000
const TIMER_PERIOD_FRAMES = 250  # 10 000 timers / 250 frames = 40 firing per frame
const ZONES = 2000
const BODIES = 200
const AGENTS = 200
const MAP_HALF = 50.0
const NAV_CELL = 2.0

var workload = "empty"
var warmup = 120
var frames = 600
var frame = 0
var started_usec = 0
var rng = RandomNumberGenerator.new()

var fired = 0
var timers_to_start = []
var trigger_calls = 0
var bodies = []  # [body, centre, radius, phase, rate]
var physics_time = 0.0
var nav = null
var agents = []  # [node, path, next index, speed]
var replans = 0
var shared_tween = false


func _ready():
	Engine.iterations_per_second = 60
	OS.low_processor_usage_mode = false
	rng.seed = 42
	for arg in OS.get_cmdline_args():
		if arg.begins_with("--workload="):
			workload = arg.substr(11, arg.length())
		elif arg.begins_with("--frames="):
			frames = max(1, int(arg.substr(9, arg.length())))
		elif arg == "--shared-tween":
			shared_tween = true
		elif arg.begins_with("--warmup="):
			warmup = max(1, int(arg.substr(9, arg.length())))
	match workload:
		"empty":
			pass
		"callbacks":
			build_callbacks()
		"tweens":
			build_tweens()
		"timers":
			build_timers()
			warmup += TIMER_PERIOD_FRAMES
		"triggers":
			build_triggers()
		"nav":
			build_nav()
			print("# nav: Godot 3.2 has no crowd avoidance; agents follow get_simple_path paths without it")
		_:
			printerr("unknown workload '%s' (empty, callbacks, tweens, timers, triggers, nav)" % workload)
			get_tree().quit(2)
			return


func _process(delta):
	frame += 1
	if workload == "timers":
		start_some_timers()
	elif workload == "nav":
		walk_agents(delta)
	if frame == warmup:
		started_usec = OS.get_ticks_usec()
		fired = 0
		trigger_calls = 0
		replans = 0
	elif frame == warmup + frames:
		var us = float(OS.get_ticks_usec() - started_usec) / frames
		print("%s: %.2f" % [workload, us])
		match workload:
			"timers":
				print("# timers fired per frame: %.1f" % (float(fired) / frames))
			"triggers":
				print("# trigger callbacks per frame: %.1f" % (float(trigger_calls) / frames))
			"nav":
				print("# paths planned per frame: %.2f" % (float(replans) / frames))
		get_tree().quit()


func _physics_process(delta):
	if workload != "triggers":
		return
	physics_time += delta
	for b in bodies:
		var a = b[3] + b[4] * physics_time
		b[0].translation = b[1] + b[2] * Vector3(cos(a), 0, sin(a))


# 10 000 nodes, each with its own _process.
func build_callbacks():
	var ticker = load("res://Ticker.gd")
	for i in COUNT:
		var n = Node.new()
		n.set_script(ticker)
		add_child(n)


# 10 000 spatials, each moved by a Tween node of its own (or, with
# --shared-tween, all by one Tween node) toward a far target over a long
# time, so none finishes while timed.
func build_tweens():
	var shared = null
	if shared_tween:
		shared = Tween.new()
		add_child(shared)
	for i in COUNT:
		var s = Spatial.new()
		add_child(s)
		var tw = shared
		if tw == null:
			tw = Tween.new()
			s.add_child(tw)
		tw.interpolate_property(s, "translation", Vector3(0, 0, 0), Vector3(1, 2, 3), 1.0e6,
				Tween.TRANS_LINEAR, Tween.EASE_IN_OUT)
		tw.start()


# 10 000 repeating Timer nodes with the same period, started 40 a frame
# during the warm-up so that about 40 fire in every timed frame.
func build_timers():
	var period = float(TIMER_PERIOD_FRAMES) / 60.0
	for i in COUNT:
		var t = Timer.new()
		t.wait_time = period
		t.one_shot = false
		t.connect("timeout", self, "_on_timeout")
		add_child(t)
		timers_to_start.append(t)


func start_some_timers():
	var per_frame = COUNT / TIMER_PERIOD_FRAMES
	for i in per_frame:
		if timers_to_start.empty():
			return
		timers_to_start.pop_back().start()


func _on_timeout():
	fired += 1


# 2 000 box-shaped Area volumes over a 100 x 100 map and 200 capsule
# KinematicBodies walking circles through them at about 3 m/s.
func build_triggers():
	for i in ZONES:
		var area = Area.new()
		area.monitorable = false  # nothing watches the zones themselves
		var shape = CollisionShape.new()
		var box = BoxShape.new()
		box.extents = Vector3(rng.randf_range(1, 3) / 2, 0.5, rng.randf_range(1, 3) / 2)
		shape.shape = box
		area.add_child(shape)
		area.translation = Vector3(rng.randf_range(-MAP_HALF, MAP_HALF), 0.5,
				rng.randf_range(-MAP_HALF, MAP_HALF))
		area.connect("body_entered", self, "_on_trigger")
		area.connect("body_exited", self, "_on_trigger")
		add_child(area)
	for i in BODIES:
		var body = KinematicBody.new()
		var shape = CollisionShape.new()
		var capsule = CapsuleShape.new()
		capsule.radius = 0.4
		capsule.height = 1.0  # between the caps: 1.8 in all
		shape.shape = capsule
		shape.rotation_degrees = Vector3(90, 0, 0)  # Godot 3 capsules lie along Z
		shape.translation = Vector3(0, 0.9, 0)
		body.add_child(shape)
		add_child(body)
		var r = 3 + rng.randf() * 10
		bodies.append([body, Vector3(rng.randf_range(-MAP_HALF, MAP_HALF), 0,
				rng.randf_range(-MAP_HALF, MAP_HALF)), r, rng.randf() * 6.28, 3.0 / r])


func _on_trigger(_body):
	trigger_calls += 1


# A 100 x 100 yard of square cells with the cells under 42 obstacles (boxes,
# posts and fences on a loose grid) left out.
func build_nav():
	var blocked = []
	for i in 6:
		for j in 6:
			var c = Vector2(-38.0 + 15.0 * i, -38.0 + 15.0 * j)
			if (i + j) % 3 == 0:
				blocked.append(Rect2(c - Vector2(0.75, 0.75), Vector2(1.5, 1.5)))
			else:
				# the bounding square of a 4 x 2.5 box at any turn
				blocked.append(Rect2(c - Vector2(2.4, 2.4), Vector2(4.8, 4.8)))
	for k in 6:
		blocked.append(Rect2(Vector2(-34.0 + 12.0 * k, 4.85), Vector2(8, 0.3)))
	var n = int(2 * MAP_HALF / NAV_CELL)
	var vertices = PoolVector3Array()
	for z in n + 1:
		for x in n + 1:
			vertices.append(Vector3(-MAP_HALF + x * NAV_CELL, 0, -MAP_HALF + z * NAV_CELL))
	var mesh = NavigationMesh.new()
	mesh.vertices = vertices
	var polys = 0
	for z in n:
		for x in n:
			var cell = Rect2(Vector2(-MAP_HALF + x * NAV_CELL, -MAP_HALF + z * NAV_CELL),
					Vector2(NAV_CELL, NAV_CELL)).grow(0.4)  # keep an agent's radius clear
			var free = true
			for b in blocked:
				if cell.intersects(b):
					free = false
					break
			if free:
				var v = z * (n + 1) + x
				mesh.add_polygon(PoolIntArray([v, v + 1, v + n + 2, v + n + 1]))
				polys += 1
	nav = Navigation.new()
	var instance = NavigationMeshInstance.new()
	instance.navmesh = mesh
	nav.add_child(instance)
	add_child(nav)
	print("# nav: %d polygons" % polys)
	for i in AGENTS:
		var agent = Spatial.new()
		add_child(agent)
		agent.translation = random_walkable_point()
		agents.append([agent, PoolVector3Array(), 0, rng.randf_range(2.5, 4.0)])


func random_walkable_point():
	return nav.get_closest_point(Vector3(rng.randf_range(-48, 48), 0, rng.randf_range(-48, 48)))


func walk_agents(delta):
	for a in agents:
		var node = a[0]
		if a[2] >= a[1].size():
			a[1] = nav.get_simple_path(node.translation, random_walkable_point())
			a[2] = 0
			replans += 1
			continue
		var target = a[1][a[2]]
		var to = target - node.translation
		var step = a[3] * delta
		if to.length() <= step:
			node.translation = target
			a[2] += 1
		else:
			node.translation += to.normalized() * step
