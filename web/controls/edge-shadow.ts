// A shadow without blur for cards, fields and buttons: WebKit drawing on the CPU paints a blurred
// one again on every repaint under it, at tens of ms each.
export const edgeShadow = 'shadow-[0_1px_0_0_rgb(0_0_0/0.05)]';
