import type { ComponentProps } from 'react';
import { Dialog as SheetPrimitive } from '@base-ui/react/dialog';
import { XIcon } from 'lucide-react';
import { joinClassNames, type WithClassName } from './join-class-names';
import { backdropClassNames } from './popup-motion';

export const Sheet = SheetPrimitive.Root;
export const SheetTrigger = SheetPrimitive.Trigger;
export const SheetClose = SheetPrimitive.Close;
export const SheetPortal = SheetPrimitive.Portal;

export function SheetOverlay({ className, ...props }: WithClassName<SheetPrimitive.Backdrop.Props>) {
  return <SheetPrimitive.Backdrop className={joinClassNames(backdropClassNames, className)} {...props} />;
}

export type SheetSide = 'top' | 'right' | 'bottom' | 'left';

const sideClassNames: Record<SheetSide, string> = {
  top: 'inset-x-0 top-0 h-auto border-b data-open:slide-in-from-top data-closed:slide-out-to-top',
  bottom: 'inset-x-0 bottom-0 h-auto border-t data-open:slide-in-from-bottom data-closed:slide-out-to-bottom',
  left: 'inset-y-0 left-0 h-full w-3/4 border-r sm:max-w-sm data-open:slide-in-from-left data-closed:slide-out-to-left',
  right: 'inset-y-0 right-0 h-full w-3/4 border-l sm:max-w-sm data-open:slide-in-from-right data-closed:slide-out-to-right',
};

export function SheetContent({
  className,
  children,
  side = 'right',
  showCloseButton = true,
  ...props
}: WithClassName<SheetPrimitive.Popup.Props> & { side?: SheetSide; showCloseButton?: boolean }) {
  return (
    <SheetPortal>
      <SheetOverlay />
      <SheetPrimitive.Popup
        className={joinClassNames(
          'fixed z-50 flex flex-col gap-4 border-border bg-background p-6 shadow-lg outline-none ease-in-out data-open:animate-in data-open:duration-500 data-closed:animate-out data-closed:duration-300',
          sideClassNames[side],
          className,
        )}
        {...props}
      >
        {children}
        {showCloseButton && (
          <SheetPrimitive.Close className="absolute top-4 right-4 rounded-sm opacity-70 transition-opacity outline-none hover:opacity-100 focus-visible:ring-2 focus-visible:ring-focus-ring disabled:pointer-events-none">
            <XIcon className="size-4" />
            <span className="sr-only">Close</span>
          </SheetPrimitive.Close>
        )}
      </SheetPrimitive.Popup>
    </SheetPortal>
  );
}

export function SheetHeader({ className, ...props }: ComponentProps<'div'>) {
  return <div className={joinClassNames('flex flex-col gap-2 text-center sm:text-left', className)} {...props} />;
}

export function SheetTitle({ className, ...props }: WithClassName<SheetPrimitive.Title.Props>) {
  return (
    <SheetPrimitive.Title className={joinClassNames('text-lg font-semibold text-foreground', className)} {...props} />
  );
}

export function SheetDescription({ className, ...props }: WithClassName<SheetPrimitive.Description.Props>) {
  return (
    <SheetPrimitive.Description className={joinClassNames('text-sm text-muted-foreground', className)} {...props} />
  );
}
