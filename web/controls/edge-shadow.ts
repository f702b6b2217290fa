// A shadow without blur for cards, fields and buttons: the web view, drawing on the CPU, paints a
// blurred one again on every repaint under it.
export const edgeShadow = 'shadow-[0_1px_0_0_rgb(0_0_0/0.05)]';
