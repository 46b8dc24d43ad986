extends Node
# One scripted per-frame callback.

var ticks = 0


func _process(_delta):
	ticks += 1
