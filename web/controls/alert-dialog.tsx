import type { ComponentProps } from 'react';
import { AlertDialog as AlertDialogPrimitive } from '@base-ui/react/alert-dialog';
import { Button, type ButtonProps } from './button';
import { joinClassNames, type WithClassName } from './join-class-names';
import { backdropClassNames } from './popup-motion';

export const AlertDialog = AlertDialogPrimitive.Root;
export const AlertDialogTrigger = AlertDialogPrimitive.Trigger;
export const AlertDialogPortal = AlertDialogPrimitive.Portal;

export function AlertDialogOverlay({ className, ...props }: WithClassName<AlertDialogPrimitive.Backdrop.Props>) {
  return <AlertDialogPrimitive.Backdrop className={joinClassNames(backdropClassNames, className)} {...props} />;
}

export function AlertDialogContent({
  className,
  size = 'default',
  ...props
}: WithClassName<AlertDialogPrimitive.Popup.Props> & { size?: 'default' | 'sm' }) {
  return (
    <AlertDialogPortal>
      <AlertDialogOverlay />
      <AlertDialogPrimitive.Popup
        className={joinClassNames(
          'fixed top-1/2 left-1/2 z-50 grid w-full -translate-x-1/2 -translate-y-1/2 gap-4 border border-border bg-background p-6 shadow-lg outline-none backdrop-blur-sm duration-200 sm:rounded-xl',
          size === 'sm' ? 'max-w-sm' : 'max-w-lg',
          'data-open:animate-in data-open:fade-in-0 data-open:zoom-in-95 data-open:slide-in-from-left-1/2 data-open:slide-in-from-top-[48%]',
          'data-closed:animate-out data-closed:fade-out-0 data-closed:zoom-out-95 data-closed:slide-out-to-left-1/2 data-closed:slide-out-to-top-[48%]',
          className,
        )}
        {...props}
      />
    </AlertDialogPortal>
  );
}

export function AlertDialogHeader({ className, ...props }: ComponentProps<'div'>) {
  return <div className={joinClassNames('flex flex-col gap-2 text-center sm:text-left', className)} {...props} />;
}

export function AlertDialogFooter({ className, ...props }: ComponentProps<'div'>) {
  return (
    <div
      className={joinClassNames('flex flex-col-reverse sm:flex-row sm:justify-end sm:gap-2', className)}
      {...props}
    />
  );
}

export function AlertDialogTitle({ className, ...props }: WithClassName<AlertDialogPrimitive.Title.Props>) {
  return <AlertDialogPrimitive.Title className={joinClassNames('text-lg font-semibold', className)} {...props} />;
}

export function AlertDialogDescription({
  className,
  ...props
}: WithClassName<AlertDialogPrimitive.Description.Props>) {
  return (
    <AlertDialogPrimitive.Description
      className={joinClassNames('text-sm text-muted-foreground', className)}
      {...props}
    />
  );
}

/** Runs the page's handler only; the page decides when the dialog closes. */
export function AlertDialogAction(props: ButtonProps) {
  return <Button {...props} />;
}

export function AlertDialogCancel({
  className,
  variant = 'outline',
  size,
  ...props
}: WithClassName<AlertDialogPrimitive.Close.Props> & Pick<ButtonProps, 'variant' | 'size'>) {
  return (
    <AlertDialogPrimitive.Close
      render={<Button variant={variant} size={size} className={joinClassNames('mt-2 sm:mt-0', className)} />}
      {...props}
    />
  );
}
